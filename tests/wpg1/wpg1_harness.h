// The harness that runs a WPG1 picture through wpg1imp.so (IMPORTGR, or
// IMPORTEMBEDDEDGR over a stream opened here) and hands back the element
// log; pictures are built with tools/wpg1gen/wpg1_records.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/wpg2/wpg2_writer.h"
#include "tools/wpg1gen/wpg1_records.h"

namespace wpg1test {

using wpg2test::ImportResult;
using namespace wpg1rec;

std::string SamplePath(const std::string& name);  // a file of the wpg1 samples
std::vector<uint8_t> ReadAll(const std::string& path);

ImportResult ImportWpg1File(const std::string& path);
ImportResult ImportWpg1(const std::vector<uint8_t>& bytes);
// The picture as embedded in bytes: its first record at offset, size bytes
// of data (as IMPORTEMBEDDEDGR is given them).
ImportResult ImportEmbedded(const std::vector<uint8_t>& bytes, uint32_t offset, int32_t size);

// The drawing: the lines between BEGIN PICTURE BODY and END PICTURE.
std::vector<std::string> Drawing(const ImportResult& r);
// The drawing without its colour tables.
std::vector<std::string> DrawingWithoutTables(const ImportResult& r);
// The lines that start with prefix.
std::vector<std::string> Lines(const ImportResult& r, const std::string& prefix);

// A picture with the given records between its Start and End records.
std::vector<uint8_t> Picture(const std::vector<std::pair<uint8_t, Bytes>>& records, bool withEnd = true,
                             uint16_t width = 1200, uint16_t height = 1200);

}  // namespace wpg1test
