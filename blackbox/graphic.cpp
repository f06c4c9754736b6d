// CFGraphic and CFOle.
#include "blackbox/graphic.h"

#include <cstring>

#include "blackbox/cmd_block.h"
#include "blackbox/commands.h"
#include "filtlib/alloc.h"

namespace {

// Host scaling codes (268).
enum : uint16_t { kHostOriginal = 1, kHostFit = 2, kHostPercent = 3, kHostCustom = 4 };

struct FormatName {
    CFGraphic::graphtype type;
    const char* ext;
};

// Each extension must be four characters and the NUL, because GetFormatString copies kFormatLength
// bytes from it whatever its real length.
constexpr FormatName kExtensions[] = {
    {CFGraphic::GR_BMP, ".bmp"}, {CFGraphic::GR_BOX, ".box"}, {CFGraphic::GR_TEX, ".tex"},
    {CFGraphic::GR_SDW, ".sdw"}, {CFGraphic::GR_EPS, ".eps"}, {CFGraphic::GR_TGF, ".tif"},
    {CFGraphic::GR_WMF, ".wmf"}, {CFGraphic::GR_CHT, ".cht"}, {CFGraphic::GR_DXF, ".dxf"},
    {CFGraphic::GR_CGM, ".cgm"}, {CFGraphic::GR_WPG, ".wpg"}, {CFGraphic::GR_JPG, ".jpg"},
    {CFGraphic::GR_CDR, ".cdr"}, {CFGraphic::GR_PCD, ".pcd"}, {CFGraphic::GR_PPT, ".ppt"},
};

// The extensions read back, in the order they are tested.
constexpr FormatName kReadable[] = {
    {CFGraphic::GR_BMP, ".bmp"}, {CFGraphic::GR_SDW, ".sdw"}, {CFGraphic::GR_EPS, ".eps"},
    {CFGraphic::GR_TGF, ".tif"}, {CFGraphic::GR_WMF, ".wmf"},
};

constexpr uint16_t kFormatLength = 5;  // ".ext" and the NUL

const uint8_t* Text(const char* s) { return reinterpret_cast<const uint8_t*>(s); }

// The old string goes first, so name must not point into *field. An empty name is stored as null.
void ReplaceName(uint8_t** field, const uint8_t* name) {
    QpFreeString(*field);
    *field = name && *name ? QpStrDup(name) : nullptr;
}

// Sends verb 21 with the object kind and gives the name the host answered
// (borrowed from the block, which the caller frees), or null.
CCmdLog* SendCreate(uint16_t kind) {
    CCmdLog* block = NEWCOMMAND(cmdblock::kCommand, verb::kCreate);
    if (!block) return nullptr;
    // If the argument cannot be added nothing is sent, but the block is still returned and the
    // caller still has to free it.
    if (block->PutWordArgument(kind) == 1) SENDCOMMAND(block);
    return block;
}

// The name lives in the block, so callers copy it before freeing the block. A null block or a
// missing answer gives null.
const uint8_t* NameResponse(const CCmdLog* block) {
    const uint8_t* name = nullptr;
    if (!block || !block->GetStringResponseReference(0, &name)) return nullptr;
    return name;
}

}  // namespace

// ---- CFGraphic --------------------------------------------------------------------

CFGraphic::CFGraphic()
    : cpFileName(nullptr),
      cFileSize(0),
      cFileType(GR_BMP),
      cpGraphicName(nullptr),
      cGraphScaling(GR_ORIGINAL),
      cbMaintainRatio(1),
      cOriginalWidth(0),
      cOriginalHeight(0),
      cScaleWidth(0),
      cScaleHeight(0),
      cPercent(0),
      cRotation(0),
      cOffsetX(0),
      cOffsetY(0),
      cbCopyImage(1),
      cWMFMappingMode(0),
      cWMFXExt(0),
      cWMFYExt(0),
      cbValidWMF(0) {}

CFGraphic::~CFGraphic() {
    QpFreeString(cpFileName);
    QpFreeString(cpGraphicName);
}

void CFGraphic::SetName(const uint8_t* name) { ReplaceName(&cpGraphicName, name); }

void CFGraphic::SetLinkedFileName(const uint8_t* name) { ReplaceName(&cpFileName, name); }

uint8_t* CFGraphic::Create() {
    CCmdLog* block = SendCreate(kObjectPicture);
    // SetName makes its own copy, which has to happen before FREECOMMAND. Without an answer the
    // name is cleared and Create returns null.
    SetName(NameResponse(block));
    FREECOMMAND(block);

    // The picture is selected before GetFormatString is called, because that method may itself
    // send a property.
    SELECTNAMED(kObjectPicture, cpGraphicName);
    uint8_t* ext = GetFormatString();
    if (ext && *ext) SETSTRINGPROPERTY(kPropFormat, ext);
    QpFreeString(ext);
    DESELECT();
    return cpGraphicName;
}

// Sends to the current selection, which CFFrame::Send keeps on the frame's layout. Percent and
// custom sizes go out only in their own mode; ratio, rotation and offsets go out in every mode.
void CFGraphic::SendGraphicLayout() {
    switch (cGraphScaling) {
        case GR_ORIGINAL: SETSIMPLEPROPERTY(kPropScaling, kHostOriginal); break;
        case GR_FITINFRAME: SETSIMPLEPROPERTY(kPropScaling, kHostFit); break;
        case GR_PERCENT:
            SETSIMPLEPROPERTY(kPropScaling, kHostPercent);
            SETLONGPROPERTY(kPropPercent, cPercent);
            break;
        case GR_CUSTOM:
            SETSIMPLEPROPERTY(kPropScaling, kHostCustom);
            SETUNITPROPERTY(kPropScaleWidth, cScaleWidth);
            SETUNITPROPERTY(kPropScaleHeight, cScaleHeight);
            break;
        default: break;
    }
    SETSIMPLEPROPERTY(kPropMaintainRatio, static_cast<uint16_t>(cbMaintainRatio));
    SETSIMPLEPROPERTY(kPropRotation, cRotation);
    SETUNITPROPERTY(kPropOffsetX, cOffsetX);
    SETUNITPROPERTY(kPropOffsetY, cOffsetY);
}

// Hands the host the picture's file once the frame is complete. It selects the picture by the name
// Create stored, so Create has to run first.
void CFGraphic::ActivateGraphic() {
    SELECTNAMED(kObjectPicture, cpGraphicName);
    if (CCmdLog* block = NEWCOMMAND(cmdblock::kCommand, kVerbPictureFile)) {
        // The order of the arguments is the command's format. The chain stops at the first one
        // that fails, and a partly filled command is not sent. The file size is passed only when
        // the image is to be copied; a linked one passes 0.
        if (block->PutStringArgument(cpFileName, 0) == 1 && block->PutLongArgument(0) == 1 &&
            block->PutLongArgument(cbCopyImage ? cFileSize : 0) == 1 && block->PutStringArgument(Text(""), 0) == 1 &&
            block->PutLongArgument(0) == 1 && block->PutLongArgument(0) == 1)
            SENDCOMMAND(block);
        FREECOMMAND(block);
    }
    // The copy follows the command that names the file, since it carries no file name of its own.
    if (cbCopyImage) {
        if (CCmdLog* block = NEWCOMMAND(cmdblock::kCommand, kVerbCopyImage)) {
            SENDCOMMAND(block);
            FREECOMMAND(block);
        }
    }
    // The mapping mode and extents go out only for a metafile whose values have been marked valid.
    if (cFileType == GR_WMF && cbValidWMF) {
        if (CCmdLog* block = NEWCOMMAND(cmdblock::kCommand, kVerbMetafileInfo)) {
            if (block->PutWordArgument(cWMFMappingMode) == 1 && block->PutWordArgument(cWMFXExt) == 1 &&
                block->PutWordArgument(cWMFYExt) == 1)
                SENDCOMMAND(block);
            FREECOMMAND(block);
        }
    }
    DESELECT();
}

// The caller owns the returned buffer and frees it with QpFreeString; null means memory was short.
uint8_t* CFGraphic::GetFormatString() {
    uint8_t* s = QpNewArray<uint8_t>(kFormatLength);
    if (!s) return nullptr;
    for (const FormatName& f : kExtensions) {
        if (f.type != cFileType) continue;
        std::memcpy(s, f.ext, kFormatLength);
        break;
    }
    // Besides returning the string, this sends the format at once for GR_BOX, so the picture must
    // be selected when the method is called.
    if (cFileType == GR_BOX) SETSTRINGPROPERTY(kPropFormat, Text(".box"));
    return s;
}

// Matches exactly, case included. A null or unlisted extension leaves the type unchanged, which is
// GR_BMP in a new object.
void CFGraphic::GetFormat(const uint8_t* ext) {
    if (!ext) return;
    for (const FormatName& f : kReadable) {
        if (std::strcmp(reinterpret_cast<const char*>(ext), f.ext) == 0) {
            cFileType = f.type;
            return;
        }
    }
}

uint16_t CFGraphic::FetchGraphicLayout() {
    // Cleared first so that values from an earlier fetch do not survive in a mode that does not
    // read them.
    cPercent = 0;
    cScaleWidth = 0;
    cScaleHeight = 0;
    const uint16_t code = GETSIMPLEPROPERTY(kPropScaling);
    switch (code) {
        case kHostOriginal: cGraphScaling = GR_ORIGINAL; break;
        case kHostFit: cGraphScaling = GR_FITINFRAME; break;
        case kHostPercent: {
            cGraphScaling = GR_PERCENT;
            const uint32_t percent = GETLONGPROPERTY(kPropPercent);
            // The host's value has 32 bits and the field 16, so 70000 is held at 65535 instead of
            // wrapping to 4464.
            cPercent = percent > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(percent);
            break;
        }
        case kHostCustom:
            cGraphScaling = GR_CUSTOM;
            cScaleWidth = GETUNITPROPERTY(kPropScaleWidth, nullptr);
            cScaleHeight = GETUNITPROPERTY(kPropScaleHeight, nullptr);
            break;
        default: break;
    }
    cbMaintainRatio = GETSIMPLEPROPERTY(kPropMaintainRatio) != 0 ? 1 : 0;
    cRotation = GETSIMPLEPROPERTY(kPropRotation);
    cOffsetX = GETUNITPROPERTY(kPropOffsetX, nullptr);
    cOffsetY = GETUNITPROPERTY(kPropOffsetY, nullptr);
    // Returns the host's own code, not the graphtype scaling, because Fetch passes it on to
    // GetGraphicSize. For an unknown code cGraphScaling keeps its old value.
    return code;
}

// Asks the host how large the picture is under a given scaling. Both results are 0 when the
// command cannot be built or sent, and either pointer may be null.
void CFGraphic::GetGraphicSize(uint16_t code, uint32_t percentage, int16_t keepRatio, int32_t* width,
                               int32_t* height) {
    uint32_t w = 0, h = 0;
    if (CCmdLog* block = NEWCOMMAND(cmdblock::kCommand, kVerbPictureSize)) {
        if (block->PutWordArgument(code) == 1 && block->PutLongArgument(percentage) == 1 &&
            block->PutLongArgument(0) == 1 && block->PutLongArgument(0) == 1 &&
            block->PutWordArgument(static_cast<uint16_t>(keepRatio)) == 1) {
            SENDCOMMAND(block);
            block->GetLongResponse(0, &w);
            block->GetLongResponse(1, &h);
        }
        FREECOMMAND(block);
    }
    if (width) *width = static_cast<int32_t>(w);
    if (height) *height = static_cast<int32_t>(h);
}

void CFGraphic::Fetch(const uint8_t* name) {
    SetName(name);
    // The scaling is read from the layout the caller has selected, so this has to come before the
    // content is selected below.
    const uint16_t code = FetchGraphicLayout();
    SELECT(kObjectContent);
    // Custom scaling has already read its exact size from the layout; for the other modes the host
    // works it out from the code and percentage.
    if (cGraphScaling != GR_CUSTOM) GetGraphicSize(code, cPercent, cbMaintainRatio, &cScaleWidth, &cScaleHeight);
    // Asks again with original scaling to get the unscaled size, whatever mode the picture uses.
    GetGraphicSize(kHostOriginal, 0, 1, &cOriginalWidth, &cOriginalHeight);
    // A linked picture stays in its file, so copying is switched off and the file name kept. For
    // an embedded one, cpFileName is not touched.
    if (GETSIMPLEPROPERTY(kPropLinked) != 0) {
        cbCopyImage = 0;
        uint8_t* file = GETSTRINGPROPERTY(kPropLinkedFile);
        SetLinkedFileName(file);
        QpFreeString(file);
    } else {
        cbCopyImage = 1;
    }
    uint8_t* ext = GETSTRINGPROPERTY(kPropFormat);
    GetFormat(ext);
    QpFreeString(ext);
    DESELECT();
}

// ---- CFOle ------------------------------------------------------------------------

CFOle::CFOle() : cbOle1(0), cpOle1Stream(nullptr), cOle2Info(0), cpObjectName(nullptr) {
    // Replaces the original-size scaling that the CFGraphic constructor has just set.
    cGraphScaling = GR_FITINFRAME;
    cbMaintainRatio = 1;
}

CFOle::~CFOle() { QpFreeString(cpObjectName); }

void CFOle::SETOBJECTNAME(const uint8_t* name) { ReplaceName(&cpObjectName, name); }

uint8_t* CFOle::CREATE() {
    // The OLE1 form would hand the host a pointer into this process.
    if (cbOle1) return nullptr;
    CCmdLog* block = SendCreate(kObjectOle);
    SetName(NameResponse(block));
    FREECOMMAND(block);

    // The object's information and name are sent while the new object is selected, and only if
    // both arguments could be added.
    SELECTNAMED(kObjectOle, cpGraphicName);
    if (CCmdLog* ole = NEWCOMMAND(cmdblock::kCommand, kVerbOle2)) {
        if (ole->PutLongArgument(cOle2Info) == 1 && ole->PutStringArgument(cpObjectName, 0) == 1) SENDCOMMAND(ole);
        FREECOMMAND(ole);
    }
    DESELECT();
    return cpGraphicName;
}

// Reads only the name and the scaling properties, not the sizes, link or format that
// CFGraphic::Fetch also asks for.
void CFOle::FETCH(const uint8_t* name) {
    SetName(name);
    FetchGraphicLayout();
}

void CFOle::ActivateGraphic() {
    // CREATE makes no object in this form, so there is nothing to activate.
    if (cbOle1) return;
    CFGraphic::ActivateGraphic();
}
