// The host's two callback tables, handed to a document filter in the
// parameter block as global-memory handles. Slots are native function
// pointers in the designed order, each with one fixed signature.
#pragma once

#include <cstdint>

#include "blackbox/wire/command_block.h"

// Stream objects are the host's; a filter only passes them back.
typedef void* HostStream;

// Origins for the third argument of SeekStream, with the same numbers as SEEK_SET, SEEK_CUR and
// SEEK_END in C. The int16_t base matches the width of that argument.
enum StreamSeek : int16_t { kSeekSet = 0, kSeekCur = 1, kSeekEnd = 2 };

// The low two bits hold one access value and the members from 0x0020 up are single bits to be ORed
// onto it. 0x1002, for example, is kOpenCreate with kOpenReadWrite, and 0x1002 & kOpenAccessMask
// gives 2 back.
enum StreamOpenMode : uint16_t {
    kOpenRead = 0x0000,
    // Reading is 0, so it cannot be tested with a bitwise AND; compare the masked value instead.
    // ORing read and write gives 1, which is still write, not kOpenReadWrite.
    kOpenWrite = 0x0001,
    kOpenReadWrite = 0x0002,
    kOpenAccessMask = 0x0003,
    kOpenShared = 0x0020,
    kOpenProbe = 0x0100,
    kOpenCreate = 0x1000,
    kOpenReopen = 0x8000,
};

enum FP_directory : uint16_t { DIRECTORY_APP = 2 };

// Result of OpenStream when the host does not open the file.
constexpr int16_t kStreamNotOpened = 12;

// The table is addressed by position, so the member order is the contract: adding, removing or
// moving a member shifts each slot after it. Functions that work on an existing stream take it as
// their first argument, while those that make one return a HostStream.
struct STREAMCALLBACKS {
    // A data pointer, not a function, yet it takes up slot 0, so the first callable slot is 1.
    HostStream StreamObj;                                                        // 0
    int16_t (*OpenStream)(HostStream s, uint16_t mode);                          // 1
    int16_t (*CloseStream)(HostStream s);                                        // 2
    // The offset is signed so that a seek can go backwards from the current position or the end.
    // Lengths and positions are unsigned 32-bit, so one seek from the start reaches 2147483647 at
    // most.
    int16_t (*SeekStream)(HostStream s, int32_t offset, int16_t origin);         // 3
    int16_t (*SeekToEndStream)(HostStream s);                                    // 4
    int16_t (*SeekToBeginStream)(HostStream s);                                  // 5
    // The position comes back through the pointer because the int16_t result is too narrow for 32
    // bits; GetLengthStream works the same way.
    int16_t (*GetPositionStream)(HostStream s, uint32_t* position);              // 6
    int16_t (*RemoveStream)(HostStream s);                                       // 7
    int16_t (*GetLengthStream)(HostStream s, uint32_t* length);                  // 8
    int16_t (*SetLengthStream)(HostStream s, uint32_t length);                   // 9
    // The buffer must have room for count bytes. The number actually read arrives in got, apart
    // from the int16_t result, so a short read shows up by comparing got with count.
    int16_t (*ReadStream)(HostStream s, void* buffer, uint32_t count, uint32_t* got);  // 10
    int16_t (*WriteStream)(HostStream s, const void* buffer, uint32_t count);    // 11
    int16_t (*FlushStream)(HostStream s);                                        // 12
    int16_t (*LockStream)(HostStream s);                                         // 13
    int16_t (*UnlockStream)(HostStream s);                                       // 14
    HostStream (*DuplicateStream)(HostStream s);                                 // 15
    HostStream (*CreateSiblingStream)(HostStream s, const char* extension);      // 16
    HostStream (*CreateTempStream)(void);                                        // 17
    // No capacity is passed here, unlike in GetExePathStringForMacro, so the host cannot be told
    // of a smaller buffer.
    int16_t (*GetStreamName)(HostStream s, char* name125);                       // 18
    HostStream (*GetStyleStream)(void);                                          // 19
    int16_t (*SetStyleSheet)(HostStream s);                                      // 20
    HostStream (*CreateStreambyID)(uint16_t directory, const char* name);        // 21
    int16_t (*ShowErrorMessage)(HostStream s, int16_t code);                     // 22
    int16_t (*DestroyStream)(HostStream s);                                      // 23
    HostStream (*CreateStreamFromString)(const char* text);                      // 24
    int16_t (*GetExePathStringForMacro)(char* buffer, uint16_t size);            // 25
};

// Values for the location argument of the slots that name a section and key (9 to 16). The slots
// that work by id take no location.
enum IniLocation : uint16_t { NETWORK_INI = 1, USER_INI = 2 };

// Position is the contract here too, but slot 0 is already a function. Slots 1 to 8 read and write
// settings by numeric id, and 9 to 16 repeat the same four value kinds by section, key, location
// and file.
struct CMDBLKCALLBACKS {
    // The block goes both ways: the host reads the argument fork and fills the response fork of
    // the same object, so the block must outlive the call and is read again afterwards.
    int16_t (*CBSendMessage)(CCmdLogData* block);                                           // 0
    int16_t (*CBIniIdWriteString)(uint16_t id, const char* value);                          // 1
    int16_t (*CBIniIdGetString)(uint16_t id, char* buffer, uint16_t size);                   // 2
    int16_t (*CBIniIdWriteWord)(uint16_t id, uint16_t value);                               // 3
    // The value itself is the return, so no separate status says whether it was found.
    uint16_t (*CBIniIdGetWord)(uint16_t id, uint16_t def);                                  // 4
    int16_t (*CBIniIdWriteUnit)(uint16_t id, int32_t value);                                // 5
    // Signed, unlike the unsigned CBIniIdGetLong of the same width, so negative values need this
    // slot.
    int32_t (*CBIniIdGetUnit)(uint16_t id, int32_t def);                                    // 6
    int16_t (*CBIniIdWriteLong)(uint16_t id, uint32_t value);                               // 7
    uint32_t (*CBIniIdGetLong)(uint16_t id, uint32_t def);                                  // 8
    int16_t (*CBIniWriteString)(const char* section, const char* key, const char* value,
                                uint16_t location, const char* file);                       // 9
    int16_t (*CBIniGetString)(const char* section, const char* key, const char* def,
                              char* buffer, uint16_t size, uint16_t location,
                              const char* file);                                            // 10
    int16_t (*CBIniWriteWord)(const char* section, const char* key, uint16_t value,
                              uint16_t location, const char* file);                         // 11
    // The default is 32 bits wide but the result only 16, so a default of -1 cannot come back as
    // -1.
    uint16_t (*CBIniGetWord)(const char* section, const char* key, int32_t def,
                             uint16_t location, const char* file);                          // 12
    int16_t (*CBIniWriteUnit)(const char* section, const char* key, int32_t value,
                              uint16_t location, const char* file);                         // 13
    int32_t (*CBIniGetUnit)(const char* section, const char* key, int32_t def,
                            uint16_t location, const char* file);                           // 14
    int16_t (*CBIniWriteLong)(const char* section, const char* key, uint32_t value,
                              uint16_t location, const char* file);                         // 15
    uint32_t (*CBIniGetLong)(const char* section, const char* key, uint32_t def,
                             uint16_t location, const char* file);                          // 16
    int16_t (*CBResourceGetString)(uint16_t id, char* buffer, uint16_t size);                // 17
    int16_t (*CBMessageBox)(uint32_t owner, const char* text, const char* caption,
                            uint32_t style);                                                // 18
    // The size is 16 bits, so one block holds at most 65535 bytes. cmdblock::StringItemSize
    // returns 32 bits, so a total built from it has to be checked against that limit before it is
    // narrowed.
    void* (*CBCallNew)(uint16_t size);                                                      // 19
    // Takes back memory obtained from CBCallNew; such memory belongs to the host's allocator and
    // must not go to free or delete.
    void (*CBCallDelete)(void* memory);                                                     // 20
    uint8_t (*CBResourceGetDateSeparator)(void);                                            // 21
    uint8_t (*CBResourceGetTimeSeparator)(void);                                            // 22
    int16_t (*CBResourceGetAMString)(char* buffer, uint16_t size);                          // 23
    int16_t (*CBResourceGetPMString)(char* buffer, uint16_t size);                          // 24
    int16_t (*CBResourceGetLongDateFormat)(char* buffer, uint16_t size);                    // 25
    int16_t (*CBResourceGetShortDateFormat)(char* buffer, uint16_t size);                   // 26
    int16_t (*CBResourceGetTimeFormat)(char* buffer, uint16_t size);                        // 27
    uint8_t (*CBToUpperChar)(uint8_t c);                                                    // 28
    // Works in place and gets no length, so the text must be writable and end in a NUL.
    void (*CBToUpperStr)(char* text);                                                       // 29
    uint8_t (*CBToLowerChar)(uint8_t c);                                                    // 30
    void (*CBToLowerStr)(char* text);                                                       // 31
    int16_t (*CBResourceGetDecimalSymbol)(char* buffer, uint16_t size);                     // 32
    int16_t (*CBResourceGetCurrencySymbol)(char* buffer, uint16_t size);                    // 33
    int16_t (*CBResourceGetThousandsSymbol)(char* buffer, uint16_t size);                   // 34
    int16_t (*CBResourceGetCurrencyPlacement)(void);                                        // 35
};
