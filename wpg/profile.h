// The profile settings of a setup block: finding the filter's profile
// file, the defaults without one, and the mode section (Driver,
// ColorTableSource, colours, font table).
#pragma once

#include <cstdint>

#include "wpg/setup.h"

namespace wpg {

constexpr uint16_t kProfilePathSize = kNameSize;  // 144

// Finds the profile: the given name in path (or empty) as it stands, then
// in the directory of modulePath (without a name: modulePath with its
// extension replaced by ".INI"), then in the Windows directory. path
// receives the found path, or the last candidate. Returns 0 when a
// profile was found, 1 when none was.
int16_t LocateProfile(char path[kProfilePathSize], const char* modulePath);
// The same with the module path of instance.
int16_t ProfileFileLocator(char path[kProfilePathSize], HINSTANCE instance);

// The settings without a profile file. Returns 1.
int16_t SetSetupDefaults(FilterSetup* setup);
// Reads the section named by the setup's mode name from its profile path.
// Returns 0 when the section has no Driver value, else 1.
int16_t ReadModeSection(FilterSetup* setup, bool readFonts, bool readColours);
void ReadProfileColours(FilterSetup* setup);
void ReadProfileFonts(FilterSetup* setup);

// One profile colour value "(R, G, B, "name")" parsed as the profile
// reader does; name receives at most kColourNameSize-1 characters.
void ParseColourValue(const char* value, uint8_t rgb[3], char name[kColourNameSize]);
// One profile font value, as the profile function returns it.
void ParseFontValue(const char* value, char wpFace[kFaceSize], char windowsFace[kFaceSize]);

// The shell's string table (ids 0 to 12: key names and values).
const W16StringEntry* ProfileStrings(uint16_t& count);
const char* ProfileString(uint16_t id);

}  // namespace wpg
