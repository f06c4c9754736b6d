// The filter's string table, registered for its instance once the library
// start-up has run LIBMAIN.
#include "filtlib/instance.h"
#include "win16/win16.h"

namespace {

const W16StringEntry kStrings[] = {
    {402, "January"},   {403, "February"},        {404, "March"},
    {405, "April"},     {406, "May"},             {407, "June"},
    {408, "July"},      {409, "August"},          {410, "September"},
    {411, "October"},   {412, "November"},        {413, "December"},
    {414, "DWSty"},     {419, "Document Format"}, {420, "Alternate Format"},
    {450, "Quillpad"},  {452, "printer is not in QpdDCA.INI"},
};

__attribute__((constructor(102))) void RegisterResources() {
    if (HINST) W16_RegisterStrings(HINST, kStrings, sizeof kStrings / sizeof kStrings[0]);
}

}  // namespace
