// The free functions that build the common host commands. Each takes a
// block from BBCMDBUFF, sends it and gives it back.
#pragma once

#include <cstdint>

class CCmdLog;

namespace verb {
enum : uint16_t {
    kSelect = 1,
    kDeselect = 2,
    kAddFrame = 7,
    kSetProperty = 9,
    kGetProperty = 10,
    kLoadText = 16,
    kCreate = 21,
    kEnumerate = 32,
    kNewParagraph = 35,
    kGoToEnd = 37,
    kMacroPurge = 47,
    kTab = 48,
    kEmbed = 55,
    kWhy = 58,
    kBreak = 59,
    kClear = 62,
    kHardSpace = 64,
    kRevert = 65,
    kMark = 68,
    kSetArray = 69,
    kGetArray = 70,
    kSetAll = 74,
    kNamedProperty = 95,
    kMarkAsRoot = 187,
    kMacroPlay = 0x8001,
};
}  // namespace verb

// Sends one command block already filled: verb, arguments. Returns the
// host's answer, or 0 when there was no block. Used by the free functions
// and by callers that build raw blocks.
CCmdLog* NEWCOMMAND(uint16_t blockType, uint16_t verbNumber);  // null when no block
int16_t SENDCOMMAND(CCmdLog* block);                          // sends, keeps the block
void FREECOMMAND(CCmdLog* block);                             // back to BBCMDBUFF

// (A literal 0 as the second argument is ambiguous: pass nullptr for "no name".)
int16_t SELECT(uint16_t object);
int16_t SELECT(uint16_t object, const unsigned char* name);
int16_t SELECT(uint16_t object, uint16_t id);
int16_t SELECT(uint16_t object, uint16_t a, uint16_t b);
int16_t SELECT(uint16_t object, uint16_t a, uint16_t b, uint16_t c);
void DESELECT();
// SELECT of an object by the name the host gave it. Without a name (null or
// empty) nothing is sent: a skipped level opens (CCmdbuff::OpenSkippedLevel)
// and 0 is returned, since a nameless select would address the current
// object instead.
int16_t SELECTNAMED(uint16_t object, const unsigned char* name);
int16_t SETSIMPLEPROPERTY(uint16_t property, uint16_t value);
int16_t SETSTATEPROPERTY(uint16_t property, uint16_t state);
int16_t SETUNITPROPERTY(uint16_t property, int32_t value);
int16_t SETLONGPROPERTY(uint16_t property, uint32_t value);
int16_t SETSTRINGPROPERTY(uint16_t property, const unsigned char* value);
uint16_t GETSIMPLEPROPERTY(uint16_t property);
uint32_t GETLONGPROPERTY(uint16_t property);
int32_t GETUNITPROPERTY(uint16_t property, const uint16_t* qualifier);
// A new copy (never null unless memory is short); free with QpFreeString.
unsigned char* GETSTRINGPROPERTY(uint16_t property);
// The same command without the copy: the answer (an empty string when there
// is none) is handed to use, and is valid only while use runs.
void UseStringProperty(uint16_t property, void (*use)(void* context, const unsigned char* value), void* context);
uint16_t GETWHYPROPERTY(uint16_t value);
void SETSIMPLEARRAYPROPERTY(uint16_t property, uint16_t index, uint16_t value);
uint16_t GETSIMPLEARRAYPROPERTY(uint16_t property, uint16_t index);
unsigned char* GETNAMEDPROPERTY(const unsigned char* name);
void SENDREVERT(uint16_t property);
int16_t MACROPLAY(const unsigned char* macroName);
void MACROPURGE(const unsigned char* macroName);
CCmdLog* STARTSETALLCOMMAND();
int16_t FINISHSETALLCOMMAND(CCmdLog* block);
void SETSIMPLEPROPERTYINCOMMAND(CCmdLog* block, uint16_t property, uint16_t value);
void SETUNITPROPERTYINCOMMAND(CCmdLog* block, uint16_t property, int32_t value);
