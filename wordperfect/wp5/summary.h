// The document summary of a 5.x file (packet type 1) and the document
// information of the host's document settings.
#pragma once

#include <cstdint>

enum : uint16_t {
    kSummaryPacketType = 1,
    // At most this much of the summary packet is read.
    kSummaryBufferSize = 2048,
    kSummaryNameOffset = 26,
    kSummaryNameBytes = 68,
    kSummaryTypeOffset = 94,
    kSummaryTypeBytes = 21,  // 20 characters and a NUL
    // A 5.0 summary: the date, a name of 40 characters, then subject,
    // author, typist and abstract.
    kSummary50NameBytes = 40,
};

// String resources that name the summary fields in the host.
enum : uint16_t {
    kSummaryFieldType = 552,
    kSummaryFieldSubject = 546,
    kSummaryFieldAuthor = 505,
    kSummaryFieldTypist = 548,
    kSummaryFieldAbstract = 501,
    kSummaryFieldAccount = 502,
};

class CWPState;

// Reads the summary packet of the input of the state in force, when there
// is one, into the host's document settings and sends them. Nothing is
// sent for a file without one. A 5.0 document (minor version 0 in its
// prefix) is read with the 5.0 layout, any other with the 5.1 layout.
void ImportSummary();
// The summary packet (type 1) of the host's document information, in the
// layout of the version the export writes: 5.0 for filter number 122, else
// 5.1. Fields the host lacks are written empty. 1 when registered.
int16_t ExportSummary(CWPState* state);
