/*
 * Holds the plain description of a font and owns its two typeface strings. Each of typeface, size
 * and tightness has a changed bit and a reverting bit: setting a value raises the first and clears
 * the second, while a revert raises both and keeps the value. That lets a part hold the style's
 * value without claiming it as its own setting.
 */
#include <cstring>

#include "blackbox/font.h"
#include "filtlib/alloc.h"

namespace {
bool SameName(const unsigned char* a, const unsigned char* b) {
    // A null name equals only another null name, not an empty one.
    if (!a || !b) return a == b;
    return std::strcmp(reinterpret_cast<const char*>(a), reinterpret_cast<const char*>(b)) == 0;
}
bool IsEmpty(const unsigned char* s) { return !s || !*s; }
}  // namespace

CFFontDesc::CFFontDesc()
    : cpTypeface(nullptr),
      cpTypefaceOld(nullptr),
      cPoints(kDefaultPoints),
      cPointsOld(kDefaultPoints),
      cPitch(DEFAULT),
      cFamily(DONTCARE),
      cTightness(100),
      cTightnessOld(100),
      cChangeFlag(0),
      cRevertFlag(kAllParts) {}

// The default constructor runs first, so the assignment finds null pointers to release and not
// uninitialised ones.
CFFontDesc::CFFontDesc(const CFFontDesc& other) : CFFontDesc() { *this = other; }

CFFontDesc::~CFFontDesc() {
    QpFreeString(cpTypeface);
    QpFreeString(cpTypefaceOld);
}

CFFontDesc& CFFontDesc::operator=(const CFFontDesc& other) {
    // Without this, the names would be freed before they are copied from.
    if (this == &other) return *this;
    QpFreeString(cpTypeface);
    QpFreeString(cpTypefaceOld);
    cpTypeface = QpStrDup(other.cpTypeface);
    cpTypefaceOld = QpStrDup(other.cpTypefaceOld);
    cPoints = other.cPoints;
    cPointsOld = other.cPointsOld;
    cPitch = other.cPitch;
    cFamily = other.cFamily;
    cTightness = other.cTightness;
    cTightnessOld = other.cTightnessOld;
    cChangeFlag = other.cChangeFlag;
    cRevertFlag = other.cRevertFlag;
    return *this;
}

bool CFFontDesc::operator==(const CFFontDesc& other) const {
    return SameName(cpTypeface, other.cpTypeface) && cPoints == other.cPoints && cPitch == other.cPitch &&
           cFamily == other.cFamily && cTightness == other.cTightness;
}

void CFFontDesc::SetTypeface(const unsigned char* name, int16_t mark) {
    if (IsEmpty(name)) {
        QpFreeString(cpTypeface);
        cpTypeface = nullptr;
        return;
    }
    // The same name still counts as a change while the part reverts, because it turns the style's
    // value into a setting of its own. The comparison has to come before the old string is freed.
    if (mark && (!SameName(name, cpTypeface) || (cRevertFlag & TYPEFACE))) MarkSet(TYPEFACE);
    // Passing the object's own string would otherwise free it and then copy from freed memory.
    if (name == cpTypeface) return;
    QpFreeString(cpTypeface);
    cpTypeface = QpStrDup(name);
}

void CFFontDesc::SetPoints(int32_t points, int16_t mark) {
    // With mark 0 the flags stay as they are, so a reverting size can take on the value in force
    // and still revert.
    if (mark && (points != cPoints || (cRevertFlag & SIZE))) MarkSet(SIZE);
    cPoints = points;
}

// There is no unmarked form: a new value, or any value while reverting, becomes the object's own.
void CFFontDesc::SetTightness(uint16_t tightness) {
    if (tightness != cTightness || (cRevertFlag & TIGHTNESS)) MarkSet(TIGHTNESS);
    cTightness = tightness;
}

void CFFontDesc::SetClearFont() {
    cPitch = DEFAULT;
    cPoints = 0;
    QpFreeString(cpTypeface);
    cpTypeface = nullptr;
    cTightness = 0;
    cChangeFlag = 0;
    cRevertFlag = 0;
}

void CFFontDesc::SetDescRevertToStyle() {
    MySetDescRevertToStyle(SIZE);
    MySetDescRevertToStyle(TYPEFACE);
    MySetDescRevertToStyle(TIGHTNESS);
}

void CFFontDesc::MySetDescRevertToStyle(fontpart part) {
    // A part that reverts already is not marked again, so resetting a new font leaves it
    // unchanged.
    if (cRevertFlag & part) return;
    cChangeFlag = static_cast<uint8_t>(cChangeFlag | part);
    cRevertFlag = static_cast<uint8_t>(cRevertFlag | part);
}

void CFFontDesc::SetOldTypeface(const unsigned char* name) {
    // Saving the string that is already the old one must not free it.
    if (name == cpTypefaceOld) return;
    QpFreeString(cpTypefaceOld);
    cpTypefaceOld = IsEmpty(name) ? nullptr : QpStrDup(name);
}

void CFFontDesc::SetOldFontToNewFont() {
    SetOldTypeface(cpTypeface);
    cPointsOld = cPoints;
    cTightnessOld = cTightness;
}

// The pointer returned for a null buffer still belongs to the object and ends with the next change
// of typeface.
unsigned char* CFFontDesc::GetTypeface(unsigned char* buffer, uint16_t size) const {
    if (!buffer) return cpTypeface;
    // Must precede the length limit, where a size of 0 would wrap to a huge number. With size 5
    // and a name of 7 characters, 4 are copied and the fifth byte is the terminator.
    if (size == 0) return buffer;
    size_t length = cpTypeface ? std::strlen(reinterpret_cast<const char*>(cpTypeface)) : 0;
    if (length > size - 1u) length = size - 1u;
    if (length) std::memcpy(buffer, cpTypeface, length);
    buffer[length] = 0;
    return buffer;
}
