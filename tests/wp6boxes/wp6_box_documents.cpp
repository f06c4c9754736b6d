/*
 * Builds WordPerfect 6 packets and box codes byte by byte, imports the finished document, and
 * looks values up in the resulting dump. Packet builders return Bytes for the caller to place in a
 * Document, while Box appends a code to a Body and refers to packets by ID. Import assembles the
 * two into a temporary file and runs the importer on it. Size words are derived from the fields
 * passed in, but offsets, IDs and flags go in as given, so a test can describe an inconsistent
 * document. Find, FindAll and Value then read the dump tree.
 */
#include "tests/wp6boxes/wp6_box_documents.h"

#include "tests/common/files.h"
#include "tests/common/temp_dir.h"
#include "tests/wp6samples/wp6_samples.h"

namespace wp6boxes {

namespace {

constexpr uint8_t kShade = 100;

Bytes& Wide(Bytes& b, const std::string& s) {
    for (char c : s) b.u8(static_cast<uint8_t>(c)).u8(0);
    return b;
}

// The style-packet head without child IDs: the 8-byte header, then the name.
Bytes& Head(Bytes& b, const std::string& name, int16_t number) {
    // One word serves two purposes: a named style stores its name's length in bytes, an unnamed
    // one its number. "AB" gives 4 followed by 41 00 42 00 with no terminator; an empty name with
    // number -1 gives FF FF. With a name, number is ignored.
    const uint16_t h = name.empty() ? static_cast<uint16_t>(number) : static_cast<uint16_t>(2 * name.size());
    b.u16(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(1).u16(h);
    return Wide(b, name);
}

// Visits a node before its children, so matches come out in document order. The pointers refer
// into the caller's tree and last only as long as it does.
void Collect(const qptest::DumpNode& n, const std::string& prefix, std::vector<const qptest::DumpNode*>* out) {
    if (n.line.compare(0, prefix.size(), prefix) == 0) out->push_back(&n);
    for (const qptest::DumpNode& c : n.children) Collect(c, prefix, out);
}

}  // namespace

Bytes Colour(Rgb c) { return Bytes().u8(c.r).u8(c.g).u8(c.b).u8(kShade); }

Bytes LineStyle(const std::string& name, int16_t number, uint16_t width, const std::vector<Component>& parts) {
    Bytes b;
    Head(b, name, number);
    // The size covers what follows its two bytes: 4 fixed bytes plus 13 per component, so two
    // components give 30. The high byte is a constant 0, which leaves room for 19 components
    // (251).
    b.u8(static_cast<uint32_t>(13 * parts.size() + 4)).u8(0).u8(0).u16(width).u8(static_cast<uint32_t>(parts.size()));
    for (const Component& p : parts) b.u16(11).u8(0).u16(p.width).u8(16).u8(0).raw(Colour(p.colour)).u8(0).u8(0);
    return b;
}

Bytes FillStyle(const std::string& name, int16_t number, Rgb foreground, Rgb background) {
    Bytes b;
    Head(b, name, number);
    return b.u8(14).u8(0).u8(0).raw(Colour(foreground)).raw(Colour(background)).u8(0).u8(2).u8(0).u8(0).u8(0);
}

Bytes SubDocument(uint32_t offset, uint32_t length, const Body& text) {
    return Bytes().u16(1).u32(offset).u32(length).raw(text.bytes);
}

Bytes Block(uint16_t flags, const Bytes& fields) {
    // The size leaves out the flag word, unlike Section, which counts its own word.
    return Bytes().u16(static_cast<uint32_t>(fields.size())).u16(flags).raw(fields);
}

Bytes BorderStylePacket(const BorderStyle& s) {
    Bytes b;
    b.u16(s.line != 0 ? 4 : 0);
    for (int i = 0; i < 4 && s.line != 0; ++i) b.u16(s.line);
    b.u16(0).u16(0).u8(0).u8(0).u16(0xFFFF);  // header: predefined -1
    b.u8(0).u8(0).u8(s.line != 0 ? 0x0F : 0).u8(0).u16(s.corner);
    for (uint16_t v : s.inside) b.u16(v);
    for (uint16_t v : s.outside) b.u16(v);
    b.zeros(4);
    return b.u8(s.shadowType).u16(s.shadowDepth).raw(Colour(s.shadowColour));
}

Bytes BoxStylePacket(const BoxStyle& s) {
    Bytes b;
    std::vector<uint16_t> children;
    if (s.border != 0) children.push_back(s.border);
    if (s.fill != 0) children.push_back(s.fill);
    b.u16(static_cast<uint32_t>(children.size()));
    for (uint16_t id : children) b.u16(id);
    b.u16(0).u16(0).u8(0).u8(0).u16(0);  // name header: predefined
    b.u16(1).u8(0);                       // A
    // Part B runs on into the next statement; its 16 counts the bytes of both.
    b.u16(16).u8(0).u8(s.anchor).u8(s.hflags).u16(s.x).u16(0).u8(s.vflags).u16(s.y);
    b.u8(0).u16(s.width).u8(0).u16(s.height);             // B
    b.u16(5).u8(0).u8(s.content).u8(0).u16(0);            // C
    b.u16(1).u8(0);                                       // D
    b.u16(5).u8(s.border != 0 ? 1 : 0).u16(0).u16(0);     // E
    b.u16(5).u8(s.fill != 0 ? 1 : 0).u16(0).u16(0);       // F
    b.u16(2).u8(0).u8(0);                                 // G
    b.u16(1).u8(0);                                       // H
    return b;
}

Bytes Section(uint16_t word, const Bytes& fields) {
    return Bytes().u16(static_cast<uint32_t>(2 + fields.size())).u16(word).raw(fields);
}

Body& Box(Body& b, const std::vector<uint16_t>& ids, uint16_t sectionFlags, const Bytes& sections) {
    wp6rec::Var code{wp6rec::kBox, 1, 0x80, ids, {}, {}};
    // The length word counts the flag word too: one section with 3 bytes of fields takes 7 bytes,
    // so 9 is written.
    code.nondeletable.zeros(16).u16(static_cast<uint32_t>(sections.size() + 2)).u16(sectionFlags).raw(sections);
    return b.var(code);
}

qptest::HostImport Import(const Document& doc, const Body& body) {
    qptest::TempDir dir;
    const std::string path = dir.path() + "/doc.wpd";
    const std::vector<uint8_t> bytes = doc.assemble(body);
    qptest::WriteFile(path, std::string(bytes.begin(), bytes.end()));
    // The result is built before dir is destroyed, so the directory object outlives the import.
    return wp6samples::ImportWp6(path, dir.path());
}

qptest::HostImport ImportFixture(const std::string& name) {
    qptest::TempDir dir;
    return wp6samples::ImportWp6(std::string(QP_FIXTURES_DIR) + "/wp6/" + name + ".wpd", dir.path());
}

const qptest::DumpNode* Find(const qptest::DumpNode& root, const std::string& prefix) {
    const std::vector<const qptest::DumpNode*> all = FindAll(root, prefix);
    return all.empty() ? nullptr : all.front();
}

std::vector<const qptest::DumpNode*> FindAll(const qptest::DumpNode& root, const std::string& prefix) {
    std::vector<const qptest::DumpNode*> out;
    Collect(root, prefix, &out);
    return out;
}

std::string Value(const qptest::DumpNode* node, const std::string& key) {
    // Accepting null lets a Find result be passed straight in; a missing node and a missing key
    // both give "".
    if (node == nullptr) return "";
    const std::string head = key + " = ";
    for (const qptest::DumpNode& c : node->children) {
        if (c.line.compare(0, head.size(), head) != 0) continue;
        std::string v = c.line.substr(head.size());
        // Cuts at the last space, so a value may itself contain spaces: "font = Times Roman local"
        // gives "Times Roman".
        const size_t space = v.rfind(' ');
        return space == std::string::npos ? v : v.substr(0, space);
    }
    return "";
}

}  // namespace wp6boxes
