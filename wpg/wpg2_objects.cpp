/*
 * Keeps the stack of open containers and the transformation that applies to the record being read.
 * ReadObjectHeader fills the record's own matrix; OpenContainer pushes an entry that joins it with
 * the outer entry's matrix, and TransformPoints combines record and innermost entry for whatever
 * is drawn inside. Each entry counts the children still expected, and CloseChild ends entries
 * whose count has reached zero. Both passes keep the same stack, but figures, segments and text
 * alignment are sent in the second pass only. The picture-wide records and the capsule's image
 * table are read here too.
 */
#include "wpg/wpg2_objects.h"

#include <new>

#include "wpg/wpg2_attributes.h"
#include "wpg/wpg2_colours.h"
#include "wpg/wpg2_input.h"
#include "wpg/wpg2_output.h"
#include "wpg/wpg2_primitives.h"

namespace wpg2 {
namespace {

Matrix Multiply(const Matrix& a, const Matrix& b) {
    Matrix r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double s = 0;
            for (int k = 0; k < 3; ++k) s += a.m[i][k] * b.m[k][j];
            r.m[i][j] = s;
        }
    return r;
}

// The matrix in force for the current record; false when there is none.
bool CurrentMatrix(const Wpg2ImportState* st, Matrix* out) {
    const ObjectNode* entry = st->innermost;
    bool entryTransformed = entry && entry->transformed;
    // Points are row vectors, so the left factor acts first: the record's own matrix, then the
    // container's. Swapping them would move the record in the wrong coordinate system.
    if (st->recordTransformed && entryTransformed) {
        *out = Multiply(st->recordMatrix, entry->matrix);
        return true;
    }
    if (st->recordTransformed) {
        *out = st->recordMatrix;
        return true;
    }
    if (entryTransformed) {
        *out = entry->matrix;
        return true;
    }
    return false;
}

int16_t Push(Wpg2ImportState* st, uint8_t type, uint32_t children, bool withMatrix) {
    ObjectNode* node = new (std::nothrow) ObjectNode;
    if (!node) {
        Report(st, kErrNoMemory);
        FreeObjectStack(st);
        return kErrNoMemory;
    }
    ObjectNode* outer = st->innermost;
    if (outer) {
        // The new container is itself one child of the outer one, so it is counted here, when it
        // opens, and not when it ends.
        if (outer->children > 0) --outer->children;
        outer->inner = node;
        node->outer = outer;
    } else {
        st->outermost = node;
    }
    if (withMatrix) {
        // The entry stores the product of all levels, so drawing needs to look only at the
        // innermost entry and never walks the stack.
        node->matrix = outer ? Multiply(st->recordMatrix, outer->matrix) : st->recordMatrix;
        node->linear = (outer && outer->linear) || st->recordLinear;
        node->transformed = (outer && outer->transformed) || st->recordTransformed;
        if (outer && !st->recordTransformed) node->matrix = outer->matrix;
    } else if (outer) {
        node->matrix = outer->matrix;
        node->linear = outer->linear;
        node->transformed = outer->transformed;
    }
    node->type = type;
    node->children = children;
    st->innermost = node;
    ++st->depth;
    // The record's matrix is now part of the entry. Left in place, CurrentMatrix would apply it a
    // second time.
    ResetRecordTransform(st);
    return 0;
}

// Ends the innermost container: its closing elements, then the entry.
void EndInnermost(Wpg2ImportState* st) {
    ObjectNode* node = st->innermost;
    switch (node->type) {
    case kCompoundPolygon:
        if (st->compoundDepth > 0) --st->compoundDepth;
        // Nested compound polygons share one figure and one gradient box, so only the outermost
        // end closes them.
        if (st->compoundDepth == 0) {
            if (st->firstPass) {
                st->compoundGathers = false;
                // Only the pointer is dropped; the box stays in the st->boxes list, which owns it.
                st->compoundBox = nullptr;
            } else {
                PV_EndClosedFigure(st->picture);
            }
        }
        break;
    case kTextPath:
        st->textPathOpen = false;
        st->childrenAllowed = true;
        break;
    case kGroup:
        // The first pass began no segment, so it must not end one.
        if (!st->firstPass) PV_EndSegment(st->picture);
        break;
    case kBitmap:
        // The bitmap's palette replaced entries of the picture's colour
        // table; what follows is drawn with the picture's own colours.
        if (!st->firstPass && st->bitmapPaletteSent) {
            SendColours(st, 0, st->paletteCount, st->palette);
            st->bitmapPaletteSent = false;
        }
        break;
    default:
        break;
    }
    st->innermost = node->outer;
    if (st->innermost)
        st->innermost->inner = nullptr;
    else
        st->outermost = nullptr;
    --st->depth;
    delete node;
}

}  // namespace

void ResetRecordTransform(Wpg2ImportState* st) {
    st->recordMatrix = Matrix();
    st->recordLinear = false;
    st->recordTransformed = false;
}

// Reads the optional fields in file order, each present only if its flag is set. Flags and matrix
// are reset first, so a failed read of the flags leaves no values of the previous record. Fields
// that are not used must still be read, or what follows would be taken from the wrong offset.
int16_t ReadObjectHeader(Wpg2ImportState* st) {
    st->objectFlags = 0;
    ResetRecordTransform(st);
    uint16_t flags = 0;
    int16_t r = ReadU16(st, &flags);
    if (r) return r;
    st->objectFlags = flags;
    Matrix& m = st->recordMatrix;
    uint16_t word = 0;
    if (flags & 0x0080) {
        if ((r = ReadU16(st, &word))) return r;
    }
    if (flags & 0x0020) {
        if ((r = ReadU16(st, &word))) return r;
        // The top bit of this word says that a second word follows it.
        if (word & 0x8000) {
            if ((r = ReadU16(st, &word))) return r;
        }
    }
    // This form holds an angle, read and dropped, and all four linear factors. It replaces the
    // 0x0008 and 0x0004 fields, which are not read even if their flags are set.
    if (flags & 0x0010) {
        double angle = 0;
        if ((r = ReadFixed(st, &angle))) return r;
        if ((r = ReadFixed(st, &m.m[0][0]))) return r;
        if ((r = ReadFixed(st, &m.m[1][1]))) return r;
        if ((r = ReadFixed(st, &m.m[1][0]))) return r;
        if ((r = ReadFixed(st, &m.m[0][1]))) return r;
    } else {
        if (flags & 0x0008) {
            if ((r = ReadFixed(st, &m.m[0][0]))) return r;
            if ((r = ReadFixed(st, &m.m[1][1]))) return r;
        }
        if (flags & 0x0004) {
            if ((r = ReadFixed(st, &m.m[1][0]))) return r;
            if ((r = ReadFixed(st, &m.m[0][1]))) return r;
        }
    }
    if (flags & 0x0002) {
        if ((r = ReadSplitFixed(st, &m.m[2][0]))) return r;
        if ((r = ReadSplitFixed(st, &m.m[2][1]))) return r;
    }
    if (flags & 0x0001) {
        int32_t a = 0, b = 0;
        if ((r = ReadI32(st, &a))) return r;
        if ((r = ReadI32(st, &b))) return r;
        // These two entries are fractions of 2^24: a stored 8388608 gives 0.5. They feed the
        // divisor w in TransformPoints.
        m.m[0][2] = a / 16777216.0;
        m.m[1][2] = b / 16777216.0;
    }
    // 0x001C covers the three flags that bring linear factors; 0x001F adds translation and the
    // divisor terms. A record that is only moved is thus transformed but not linear, and
    // rectangles can stay rectangles.
    st->recordLinear = (flags & 0x001C) != 0;
    st->recordTransformed = (flags & 0x001F) != 0;
    return 0;
}

void TransformPoints(const Wpg2ImportState* st, Pt* points, uint32_t count) {
    Matrix m;
    bool any = CurrentMatrix(st, &m);
    for (uint32_t i = 0; i < count; ++i) {
        Pt& p = points[i];
        if (any) {
            // With m[0][0] = 2, m[1][0] = 0 and m[2][0] = 5, an x of 10 becomes 25. Results go to
            // x and y first because both formulas need the old p.x and p.y.
            double x = p.x * m.m[0][0] + p.y * m.m[1][0] + m.m[2][0];
            double y = p.x * m.m[0][1] + p.y * m.m[1][1] + m.m[2][1];
            double w = p.x * m.m[0][2] + p.y * m.m[1][2] + m.m[2][2];
            // A w of 0 would divide by zero, so such a point keeps its undivided values.
            if (w != 1.0 && w != 0.0) {
                x /= w;
                y /= w;
            }
            p.x = x;
            p.y = y;
        }
        // Runs even without a matrix, so points of a 16-bit picture are whole numbers in range
        // after this call in either case.
        if (st->precision == 0) {
            p.x = ClampToInt16(p.x);
            p.y = ClampToInt16(p.y);
        }
    }
}

void TransformVectors(const Wpg2ImportState* st, Pt* vectors, uint32_t count) {
    Matrix m;
    if (!CurrentMatrix(st, &m)) return;
    for (uint32_t i = 0; i < count; ++i) {
        Pt& v = vectors[i];
        // Translation and divisor are left out, since a vector has a direction and a length but no
        // place.
        double x = v.x * m.m[0][0] + v.y * m.m[1][0];
        double y = v.x * m.m[0][1] + v.y * m.m[1][1];
        v.x = x;
        v.y = y;
    }
}

bool CurrentlyLinear(const Wpg2ImportState* st) {
    return st->recordLinear || (st->innermost && st->innermost->linear);
}

// Reads the container's own fields, then pushes its entry. Reads that fail have already been
// reported and come back as kErrStep; failures of Push and of the gradient box keep their own
// code.
int16_t OpenContainer(Wpg2ImportState* st, uint8_t type, uint32_t children) {
    int16_t r = 0;
    switch (type) {
    case kPatternDefinition: {
        uint16_t number = 0;
        if (ReadU16(st, &number)) return kErrStep;
        st->patternDefinitionSeen = true;
        st->patternNumber = number;
        return Push(st, type, children, false);
    }
    case kCompoundPolygon: {
        if (ReadObjectHeader(st)) return kErrStep;
        uint16_t flags = st->objectFlags;
        // Only the outermost compound polygon opens a figure or a gradient box; inner ones add
        // their parts to it. The count rises after Push, so this test still sees the outer depth.
        if (st->compoundDepth == 0) {
            if (st->firstPass) {
                if ((flags & kFilled) && st->scanGradientBrush) {
                    st->compoundBox = NewGradientBox(st, st->recordStart);
                    if (!st->compoundBox) return kErrNoMemory;
                    st->compoundGathers = true;
                }
            } else {
                FillSettings(st);
                EdgeSettings(st);
                PV_BeginClosedFigure(st->picture);
            }
        }
        if ((r = Push(st, type, children, true))) return r;
        ++st->compoundDepth;
        return 0;
    }
    case kBitmap: {
        if (ReadObjectHeader(st)) return kErrStep;
        if (ReadPoints(st, st->bitmapRect, 2)) return kErrStep;
        return Push(st, type, children, true);
    }
    case kTextLine: {
        if (ReadObjectHeader(st)) return kErrStep;
        if ((r = Push(st, type, children, true))) return r;
        uint16_t unused = 0;
        uint8_t h = 0, v = 0;
        if (ReadU16(st, &unused) || ReadPoint(st, &st->textPosition) || ReadU8(st, &h) ||
            ReadU8(st, &v))
            return kErrStep;
        // Values 0 to 2 become 1 to 3 and others 1. The vertical line below maps 0 to 4 to 1 to 5
        // and others to 4, so v = 7 gives 4.
        int16_t horizontal = h <= 2 ? static_cast<int16_t>(h + 1) : 1;
        int16_t vertical = v <= 4 ? static_cast<int16_t>(v + 1) : 4;
        // Attributes belong to the picture body: the first pass sends none.
        if (!st->firstPass) PV_TextAlignment(st->picture, horizontal, vertical, 0.0, 0.0);
        return 0;
    }
    case kTextPath: {
        if (ReadObjectHeader(st)) return kErrStep;
        if ((r = Push(st, type, children, true))) return r;
        uint16_t flags = 0;
        if (ReadU16(st, &flags)) return kErrStep;
        // ChildrenVisible returns this flag while a container is open, so it hides or shows the
        // shapes inside until the text path ends and sets it back to true.
        st->childrenAllowed = (flags & 0x8000) != 0;
        st->textPathOpen = true;
        return 0;
    }
    case kGroup: {
        if (ReadObjectHeader(st)) return kErrStep;
        Pt box[2];
        if (ReadPoints(st, box, 2)) return kErrStep;
        if ((r = Push(st, type, children, true))) return r;
        if (!st->firstPass) {
            // Must follow Push: the group's own matrix is by now in the innermost entry, where
            // TransformPoints finds it.
            TransformPoints(st, box, 2);
            PVPoint corners[2] = {ToSlot(st, box[0]), ToSlot(st, box[1])};
            // The depth already counts this group, so an outermost group gets id 1; the limit
            // keeps the id within 16 bits.
            int16_t id = st->depth > 32767 ? 32767 : static_cast<int16_t>(st->depth);
            PV_BeginSegment(st->picture, id, corners);
        }
        return 0;
    }
    default:
        return Push(st, type, children, false);
    }
}

void CloseChild(Wpg2ImportState* st) {
    if (!st->innermost) return;
    // One finished child can end several levels. A group with one child drops to 0 when a compound
    // polygon opens in it; once that polygon's last part is counted, the loop ends the polygon and
    // then the group.
    if (st->innermost->children > 0) --st->innermost->children;
    while (st->innermost && st->innermost->children == 0) EndInnermost(st);
}

void CloseAllContainers(Wpg2ImportState* st) {
    while (st->innermost) EndInnermost(st);
}

bool ChildrenVisible(const Wpg2ImportState* st) {
    return !st->innermost || st->childrenAllowed;
}

uint8_t InnermostType(const Wpg2ImportState* st) {
    return st->innermost ? st->innermost->type : 0;
}

// Frees the entries from the outermost inwards without sending closing elements, unlike
// CloseAllContainers, so it also serves after a failure.
void FreeObjectStack(Wpg2ImportState* st) {
    ObjectNode* node = st->outermost;
    while (node) {
        ObjectNode* inner = node->inner;
        delete node;
        node = inner;
    }
    st->outermost = st->innermost = nullptr;
    st->depth = 0;
    st->compoundDepth = 0;
    st->textPathOpen = false;
    st->childrenAllowed = true;
}

int16_t ReadStartWpg(Wpg2ImportState* st) {
    uint16_t h = 0, v = 0;
    uint8_t precision = 0;
    if (ReadU16(st, &h) || ReadU16(st, &v) || ReadU8(st, &precision)) return kErrRead;
    // Set before the rectangle below is read, because ReadPoints takes 4 or 8 bytes a point by it.
    // Values other than 1 mean 16-bit coordinates.
    st->precision = precision == 1 ? 1 : 0;
    st->unitsPerInch = h > v ? h : v;
    // A picture that gives no units is taken as 1,200 units per inch.
    if (st->unitsPerInch == 0) st->unitsPerInch = 1200;
    // Millimetres per unit: 1,200 units per inch give about 0.0212.
    st->scale = 25.4 / st->unitsPerInch;
    return ReadPoints(st, st->rect, 2);
}

int16_t ReadFormSettings(Wpg2ImportState* st) {
    Pt p[3];
    uint16_t unused = 0;
    int16_t r = ReadPoint(st, &p[0]);
    if (!r) r = ReadU16(st, &unused);
    if (!r) r = ReadPoints(st, &p[1], 2);
    if (r) return r;
    PVPoint slots[3] = {ToSlot(st, p[0]), ToSlot(st, p[1]), ToSlot(st, p[2])};
    PV_FormSettings(st->picture, slots);
    return 0;
}

int16_t ReadObjectCapsule(Wpg2ImportState* st) {
    int16_t r = ReadObjectHeader(st);
    Pt unused[2];
    uint16_t count = 0;
    if (!r) r = ReadPoints(st, unused, 2);
    if (!r) r = ReadU16(st, &count);
    if (r) return r;
    // A new capsule replaces the old table and sets nextImage back to 0, so its images are matched
    // from the first entry.
    FreeImageTable(st);
    // Entries are refused when they pass the record's end.
    if ((r = RequireHeld(st, static_cast<uint64_t>(count) * 8u))) return r;
    if (count == 0) return 0;
    st->images = new (std::nothrow) ImageEntry[count];
    if (!st->images) return Report(st, kErrNoMemory);
    st->imageCount = count;
    for (uint16_t i = 0; i < count; ++i) {
        uint8_t entry[8];
        if ((r = ReadBytes(st, entry, 8))) return r;
        st->images[i].kind = entry[0];
        st->images[i].flags = entry[2];
    }
    return 0;
}

int16_t ReadObjectImage(Wpg2ImportState* st) {
    if (st->nextImage >= st->imageCount) return 0;
    // The index moves on for entries that are passed over too, which keeps table and image records
    // in step.
    const ImageEntry& e = st->images[st->nextImage++];
    if (!(e.kind == 2 && (e.flags & 0x20))) return 0;
    CloseChild(st);
    st->imageEnd = st->dataStart + st->recordLength;
    uint16_t skip = 0;
    int16_t r = ReadU16(st, &skip);
    if (!r) r = Skip(st, skip);
    if (r) return r;
    // The stream now stands behind the skipped prefix, not at the record's end. With left at 0,
    // further record reads fail; imageEnd keeps the file position where the image data stops.
    st->left = 0;
    st->skippingImage = true;
    return 0;
}

void FreeImageTable(Wpg2ImportState* st) {
    delete[] st->images;
    st->images = nullptr;
    st->imageCount = 0;
    st->nextImage = 0;
}

}  // namespace wpg2
