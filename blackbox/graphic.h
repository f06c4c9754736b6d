// The picture or OLE object a layout (frame or cell) holds: its file,
// format, host name, scaling, rotation and offset. The layout owns it
// (CFBasicLayout::cpGraphic) and deletes it through the virtual destructor.
#pragma once

#include <cstdint>

class CFGraphic {
public:
    enum graphtype : uint16_t {
        GR_BMP = 1,
        GR_BOX = 3,
        GR_TEX = 4,
        GR_SDW = 5,
        GR_EPS = 6,
        GR_TGF = 7,
        GR_WMF = 8,
        GR_CHT = 9,
        GR_DXF = 10,
        GR_CGM = 11,
        GR_WPG = 12,
        GR_JPG = 13,
        GR_CDR = 14,
        GR_PCD = 15,
        GR_PPT = 16,
    };
    enum scaletype : uint16_t { GR_ORIGINAL = 0, GR_FITINFRAME = 1, GR_PERCENT = 2, GR_CUSTOM = 3 };

    enum : uint16_t {
        kObjectPicture = 150,
        kObjectContent = 106,
        kPropFormat = 375,
        kPropScaling = 268,
        kPropPercent = 269,
        kPropScaleWidth = 270,
        kPropScaleHeight = 271,
        kPropRotation = 272,
        kPropMaintainRatio = 274,
        kPropOffsetX = 136,
        kPropOffsetY = 137,
        kPropLinked = 379,
        kPropLinkedFile = 380,
        kVerbPictureFile = 13,
        kVerbCopyImage = 102,
        kVerbPictureSize = 104,
        kVerbMetafileInfo = 209,
    };

    // BMP, original size keeping the ratio, copied into the document;
    // everything else 0 or null.
    CFGraphic();
    virtual ~CFGraphic();

    virtual int16_t IsGraphic() { return 1; }
    // Creates the picture in the host; returns its name (the object's own
    // copy, or null when the host gave none).
    virtual uint8_t* Create();
    // Reads the picture of the layout the caller selected.
    virtual void Fetch(const uint8_t* name);
    // With the picture's layout selected: scaling, ratio, rotation, offset.
    void SendGraphicLayout();
    // Loads the picture file into the created picture.
    virtual void ActivateGraphic();

    // A new 5-byte string with the extension of the file type (empty for
    // another type); for GR_BOX it also sends 375 = ".box".
    uint8_t* GetFormatString();
    // ".bmp", ".sdw", ".eps", ".tif", ".wmf" (case-sensitive) set the type;
    // any other extension leaves it.
    void GetFormat(const uint8_t* ext);
    // The host's scaling code (268), the scaling members read with it.
    uint16_t FetchGraphicLayout();
    // Verb 104: the size the host gives the picture for a scaling code.
    void GetGraphicSize(uint16_t code, uint32_t percentage, int16_t keepRatio, int32_t* width, int32_t* height);

    // Owned copies: null or empty clears.
    void SetName(const uint8_t* name);
    uint8_t* GetName() const { return cpGraphicName; }
    void SetLinkedFileName(const uint8_t* name);
    uint8_t* GetLinkedFileName() const { return cpFileName; }
    void SetFileSize(uint32_t size) { cFileSize = size; }
    uint32_t GetFileSize() const { return cFileSize; }
    void SetFileType(graphtype type) { cFileType = type; }
    graphtype GetFileType() const { return cFileType; }
    void SetCopyImage(int16_t on) { cbCopyImage = on; }
    int16_t IsCopyImage() const { return cbCopyImage; }
    void SetScaleType(scaletype type) { cGraphScaling = type; }
    scaletype GetScaleType() const { return cGraphScaling; }
    void SetMaintainRatio(int16_t on) { cbMaintainRatio = on; }
    int16_t IsMaintainRatio() const { return cbMaintainRatio; }
    void SetScaleWidth(int32_t w) { cScaleWidth = w; }
    void SetScaleLength(int32_t h) { cScaleHeight = h; }
    void SetScaleDim(int32_t w, int32_t h) {
        cScaleWidth = w;
        cScaleHeight = h;
    }
    int32_t GetScaleWidth() const { return cScaleWidth; }
    int32_t GetScaleHeight() const { return cScaleHeight; }
    void SetOriginalSize(int32_t w, int32_t h) {
        cOriginalWidth = w;
        cOriginalHeight = h;
    }
    int32_t GetOriginalWidth() const { return cOriginalWidth; }
    int32_t GetOriginalHeight() const { return cOriginalHeight; }
    void SetPercentSize(uint16_t percent) { cPercent = percent; }
    uint16_t GetPercentSize() const { return cPercent; }
    void SetRotation(uint16_t rotation) { cRotation = rotation; }
    uint16_t GetRotation() const { return cRotation; }
    void SetGraphicX(int32_t x) { cOffsetX = x; }
    void SetGraphicY(int32_t y) { cOffsetY = y; }
    void SetGraphicXY(int32_t x, int32_t y) {
        cOffsetX = x;
        cOffsetY = y;
    }
    int32_t GetGraphicX() const { return cOffsetX; }
    int32_t GetGraphicY() const { return cOffsetY; }
    // Mapping mode and extents of a metafile; valid from then on.
    void SetWMFPictInfo(uint16_t mappingMode, uint16_t xExt, uint16_t yExt) {
        cWMFMappingMode = mappingMode;
        cWMFXExt = xExt;
        cWMFYExt = yExt;
        cbValidWMF = 1;
    }
    uint16_t GetWMFMappingMode() const { return cWMFMappingMode; }
    uint16_t GetWMFXExt() const { return cWMFXExt; }
    uint16_t GetWMFYExt() const { return cWMFYExt; }
    int16_t IsValidWMFPictInfo() const { return cbValidWMF; }

    uint8_t* cpFileName;
    uint32_t cFileSize;
    graphtype cFileType;
    uint8_t* cpGraphicName;
    scaletype cGraphScaling;
    int16_t cbMaintainRatio;
    int32_t cOriginalWidth;
    int32_t cOriginalHeight;
    int32_t cScaleWidth;
    int32_t cScaleHeight;
    uint16_t cPercent;
    uint16_t cRotation;
    int32_t cOffsetX;
    int32_t cOffsetY;
    int16_t cbCopyImage;
    uint16_t cWMFMappingMode;
    uint16_t cWMFXExt;
    uint16_t cWMFYExt;
    int16_t cbValidWMF;

    CFGraphic(const CFGraphic&) = delete;
    CFGraphic& operator=(const CFGraphic&) = delete;
};

// An embedded OLE object. OLE1 objects come as a stream in memory, which
// is never handed to the host: creating one does nothing.
class CFOle : public CFGraphic {
public:
    enum : uint16_t { kObjectOle = 299, kVerbOle1 = 203, kVerbOle2 = 204 };

    // Fit in frame keeping the ratio; no stream, information or name.
    CFOle();
    ~CFOle() override;

    uint8_t* Create() override { return CREATE(); }
    void Fetch(const uint8_t* name) override { FETCH(name); }
    // Nothing for an OLE1 object (it was not created).
    void ActivateGraphic() override;

    // Creates the object (OLE2) and returns its name (own copy, or null);
    // null without sending anything for an OLE1 object.
    uint8_t* CREATE();
    // The name and the scaling members; no size, file or format.
    void FETCH(const uint8_t* name);
    // Owned copy of the object name: null or empty clears.
    void SETOBJECTNAME(const uint8_t* name);
    uint8_t* GetObjectName() const { return cpObjectName; }

    void SetOle1(const void* stream) {
        cbOle1 = 1;
        cpOle1Stream = stream;
    }
    void SetOle2(uint32_t info) {
        cbOle1 = 0;
        cOle2Info = info;
    }
    int16_t IsOle1() const { return cbOle1; }
    const void* GetOle1Stream() const { return cpOle1Stream; }
    uint32_t GetOle2Info() const { return cOle2Info; }

    int16_t cbOle1;
    const void* cpOle1Stream;  // not owned
    uint32_t cOle2Info;
    uint8_t* cpObjectName;
};
