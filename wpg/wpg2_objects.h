// Objects, containers and transformations of the WPG2 reader: the object
// header of every drawable record, the current transformation, the stack
// of open containers and the picture-wide records.
#pragma once

#include <cstdint>

#include "wpg/wpg2_state.h"

namespace wpg2 {

// Object header flags.
enum : uint16_t {
    kFramed = 0x8000,
    kClosed = 0x4000,
    kFilled = 0x2000,
    kWinding = 0x1000,
};

int16_t ReadObjectHeader(Wpg2ImportState* st);
// Resets the record's matrix and transform flags (at every record).
void ResetRecordTransform(Wpg2ImportState* st);
// Applies the current transformation in place.
void TransformPoints(const Wpg2ImportState* st, Pt* points, uint32_t count);
// Applies its linear part to vectors.
void TransformVectors(const Wpg2ImportState* st, Pt* vectors, uint32_t count);
// True when the record or the innermost container has a linear transformation.
bool CurrentlyLinear(const Wpg2ImportState* st);

// The container step of the record loop.
int16_t OpenContainer(Wpg2ImportState* st, uint8_t type, uint32_t children);
void CloseChild(Wpg2ImportState* st);
// Ends every container still open (end of the second pass).
void CloseAllContainers(Wpg2ImportState* st);
bool ChildrenVisible(const Wpg2ImportState* st);
uint8_t InnermostType(const Wpg2ImportState* st);
void FreeObjectStack(Wpg2ImportState* st);

// Picture-wide and capsule records.
int16_t ReadStartWpg(Wpg2ImportState* st);
int16_t ReadFormSettings(Wpg2ImportState* st);
int16_t ReadObjectCapsule(Wpg2ImportState* st);
int16_t ReadObjectImage(Wpg2ImportState* st);
void FreeImageTable(Wpg2ImportState* st);

}  // namespace wpg2
