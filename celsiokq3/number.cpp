// CNumber and its two record kinds; the number text itself is built in
// number_text.cpp.
#include <cstring>

#include "blackbox/alignment.h"
#include "blackbox/black_box.h"
#include "blackbox/text.h"
#include "celsiokq3/cell.h"
#include "celsiokq3/cell_format.h"
#include "celsiokq3/record.h"

namespace QP_WORKSHEET_NS {

namespace {

// v / 2^shift rounded toward minus infinity (an arithmetic shift).
int32_t ShiftDown(int32_t v, int shift) {
    const int32_t d = static_cast<int32_t>(1) << shift;
    return v >= 0 ? v / d : -((-v + d - 1) / d);
}

}  // namespace

// ---- CNumber --------------------------------------------------------------

CNumber::CNumber(CFormat* formats, const CCell* cell)
    : cSign(0), cRowFormat(nullptr), cSpecialCode(kOrdinary) {
    std::memset(cNumBuff, 0, sizeof cNumBuff);
    if (formats != nullptr && cell != nullptr) {
        cRowFormat = formats->SetRecordTo(cell->GetRow(), cell->GetWorksheet(), cell->GetColumn());
    }
}

int16_t CNumber::FollowedByString(CCelsioRecord* reader) {
    if (reader == nullptr) return 0;
    const uint16_t type = reader->GetRecordType();
    if (type != CCelsioRecord::kNumber && type != CCelsioRecord::kSmallNumber &&
        type != CCelsioRecord::kFormula) {
        return 0;
    }
    if (reader->GetRecordLength() < 4) return 0;
    uint8_t next[CCelsioRecord::kHeaderLength + 4];
    if (reader->PeekNextBytes(next, sizeof next) < sizeof next) return 0;
    const uint16_t nextType = static_cast<uint16_t>(next[0] | (next[1] << 8));
    const uint16_t nextLength = static_cast<uint16_t>(next[2] | (next[3] << 8));
    if (nextType != CCelsioRecord::kFormulaString || nextLength < 4 ||
        nextLength > CCelsioRecord::kMaxRecordLength) {
        return 0;
    }
    return std::memcmp(next + CCelsioRecord::kHeaderLength, reader->cRecordInfo, 4) == 0;
}

void CNumber::SendNumberToHost(CCell*, CFText* hostCell, CFBlackBox* bbox, int16_t merge,
                               double, CKQ4PresentationAttributes* attributes) {
    if (hostCell == nullptr) return;
    if (cSpecialCode != kOrdinary) {
        uint16_t id = 0;
        switch (cSpecialCode) {
            case kBlank: id = kStrBlank; break;
            case kError: id = kStrErr; break;
            case kNotAvailable: id = kStrNA; break;
            case kString: id = kStrString; break;
            default: return;  // an empty cell
        }
        char text[11] = {};
        const HINSTANCE instance =
            bbox != nullptr && bbox->GetFiltInfo() != nullptr ? bbox->GetFiltInfo()->GetInstanceHandle() : 0;
        LoadString(instance, id, text, sizeof text);
        hostCell->Add(reinterpret_cast<const uint8_t*>(text));
        return;
    }
    // Without a row format (the cell-format class comes later) a number is
    // right-aligned in a table and has no currency, percent or decimals.
    if (!merge && hostCell->ObjectExists(changekind::kAlignment) == nullptr) {
        auto* align =
            static_cast<CFAlignment*>(hostCell->GetObject(changekind::kAlignment, nullptr));
        if (align != nullptr) align->SetRightAlign();
    }
    AddNegativeText(hostCell, merge, 0, attributes, cSign);
    hostCell->Add(cNumBuff);
}

// ---- CSmallNum ------------------------------------------------------------

double CSmallNum::Unpack(uint16_t packed, int16_t* realMode, int16_t* integer) {
    static const double kFactor[8] = {5000.0, 500.0,    0.05,       0.005,
                                      0.0005, 0.00005, 1.0 / 16.0, 1.0 / 64.0};
    const int32_t v = static_cast<int16_t>(packed);
    const uint8_t b = static_cast<uint8_t>(packed & 0xFF);
    if (b & 1) {
        if (realMode != nullptr) *realMode = 1;
        if (integer != nullptr) *integer = 0;
        return ShiftDown(v, 4) * kFactor[(b >> 1) & 7];
    }
    const int16_t n = static_cast<int16_t>(ShiftDown(v, 1));
    if (realMode != nullptr) *realMode = 0;
    if (integer != nullptr) *integer = n;
    return n;
}

CSmallNum::CSmallNum(const CCelsioRecord* record, CFormat* formats, CCell* cell, CFBlackBox* bbox,
                     int16_t merge)
    : CNumber(formats, cell), cNumber(0), cNumberFloat(0), cRealMode(0) {
    const uint16_t packed = record != nullptr ? record->GetWordFromInformation(4) : 0;
    cNumberFloat = Unpack(packed, &cRealMode, &cNumber);
    if (cRealMode) SetNumBuff(cNumberFloat, cell, bbox, merge);
    else SetNumBuff(cNumber, cell, bbox, merge);
}

void CSmallNum::SendNumberToHost(CCell* cell, CFText* hostCell, CFBlackBox* bbox, int16_t merge,
                                 CKQ4PresentationAttributes* attributes) {
    CNumber::SendNumberToHost(cell, hostCell, bbox, merge, cNumberFloat, attributes);
}

// ---- CFloatNum ------------------------------------------------------------

int16_t CFloatNum::ExtendedToDouble(const uint8_t* bytes, double* value) {
    double result = 0;
    int16_t ok = 1;
    if (bytes == nullptr) {
        ok = 0;
    } else if (bytes[8] == 0xFF && bytes[9] == 0xFF) {
        ok = 0;
    } else {
        uint64_t significand = 0;
        for (int i = 7; i >= 0; --i) significand = (significand << 8) | bytes[i];
        const uint16_t top = static_cast<uint16_t>(bytes[8] | (bytes[9] << 8));
        const uint64_t sign = static_cast<uint64_t>(top >> 15) << 63;
        const int32_t exponent = top & 0x7FFF;
        const uint64_t fraction = (significand >> 11) & ((static_cast<uint64_t>(1) << 52) - 1);
        uint64_t bits;
        if (exponent == 0) {
            bits = sign | fraction;  // as the bits stand: zero or a subnormal
        } else {
            const int32_t biased = exponent - 15360;
            if (biased <= 0) bits = sign;                             // below the range: 0
            else if (biased >= 0x7FF) bits = sign | (0x7FFull << 52);  // past it: infinity
            else bits = sign | (static_cast<uint64_t>(biased) << 52) | fraction;
        }
        std::memcpy(&result, &bits, sizeof result);
    }
    if (value != nullptr) *value = result;
    return ok;
}

CFloatNum::CFloatNum(const CCelsioRecord* record, CFormat* formats, CCell* cell, CFBlackBox* bbox,
                     int16_t merge)
    : CNumber(formats, cell), cNumberFloat(0) {
    uint8_t bytes[10] = {};
    if (record != nullptr && record->GetRecordLength() >= 14) {
        std::memcpy(bytes, record->cRecordInfo + 4, sizeof bytes);
    } else {
        bytes[8] = bytes[9] = 0xFF;  // no value: a blank cell
    }
    if (!ExtendedToDouble(bytes, &cNumberFloat)) {
        SetSpecialcode(bytes[7]);
        return;
    }
    SetNumBuff(cNumberFloat, cell, bbox, merge);
}

void CFloatNum::SendNumberToHost(CCell* cell, CFText* hostCell, CFBlackBox* bbox, int16_t merge,
                                 CKQ4PresentationAttributes* attributes) {
    CNumber::SendNumberToHost(cell, hostCell, bbox, merge, cNumberFloat, attributes);
}

}  // namespace QP_WORKSHEET_NS
