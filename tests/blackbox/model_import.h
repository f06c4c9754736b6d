// Attribute objects against the host's document model: conversions of an
// in-process session on the host's store, an import through the main text
// stream, then reads at a frib of the text with the content selected for
// reading.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "blackbox/black_box.h"
#include "blackbox/commands.h"
#include "blackbox/globals.h"
#include "blackbox/text.h"
#include "host/qphost.h"

namespace modeltest {

// One conversion on host without a filter library: a session and an
// initialised black box (import or export); fn(CFBlackBox&) runs with
// BLACKBOX pointing at it. The session's check failures are returned.
template <class F>
std::vector<std::string> InConversion(qphost::Host& host, bool import, F&& fn) {
    qphost::Session session(host, import);
    {
        auto bb = std::make_unique<CFBlackBox>(session.Window(), session.ParamBlock(), 0, import ? 1 : 0);
        BLACKBOX = bb.get();
        bb->Init();
        fn(*bb);
        BLACKBOX = nullptr;
    }
    return session.Finish();
}

// An import: fn(CFText*) runs inside the main-body stream, which ends
// afterwards; *started (when given) tells whether the stream started (fn
// does not run when it did not).
template <class F>
std::vector<std::string> ImportMainBody(qphost::Host& host, F&& fn, bool* started = nullptr) {
    return InConversion(host, true, [&](CFBlackBox& bb) {
        CFText* text = bb.StartTextStream(CFText::kMainBody, 0, 0, nullptr, 0);
        if (started) *started = text != nullptr;
        if (text) {
            fn(text);
            bb.EndTextStream();
        }
    });
}

// An export: fn() runs with content selected for reading and the read
// cursor on frib (the text position of that frib); *placed tells whether
// the cursor could be put there.
template <class F>
std::vector<std::string> ReadAtFrib(qphost::Host& host, const std::string& content, size_t frib, F&& fn,
                                    bool* placed) {
    return InConversion(host, false, [&](CFBlackBox&) {
        *placed = host.SetReadCursor(content, frib);  // the session drops the cursors: set it after
        SELECT(CFBlackBox::kObjFoundryText);
        SELECT(CFBlackBox::kObjTextContent, reinterpret_cast<const unsigned char*>(content.c_str()));
        fn();
        DESELECT();
        DESELECT();
    });
}

// A document on a host of its own (with its trace on), imported once and
// then read back.
class ModelDoc {
public:
    // fn(CFText*) runs inside the main-body stream of a new import; the
    // stream ends afterwards. The session's check failures are returned.
    template <class F>
    std::vector<std::string> Import(F fn) {
        bool started = false;
        const std::vector<std::string> failures = ImportMainBody(host, fn, &started);
        EXPECT_TRUE(started) << "no main-body text stream";
        const std::vector<std::string> names = host.ContentNames();
        if (!names.empty()) content = names.back();
        return failures;
    }

    // fn() runs with the content selected for reading at frib (the text
    // position of that frib); its check failures are returned.
    template <class F>
    std::vector<std::string> Read(size_t frib, F fn) {
        bool placed = false;
        const std::vector<std::string> failures = ReadAtFrib(host, content, frib, fn, &placed);
        EXPECT_TRUE(placed) << "no frib " << frib;
        return failures;
    }

    // The value at frib of a character object path, "" when none.
    std::string Character(size_t frib, const std::string& path, uint16_t property) const {
        return Describe(host.CharacterValue(content, frib, path, property));
    }
    std::string Paragraph(size_t paragraph, const std::string& path, uint16_t property) const {
        return Describe(host.ParagraphValue(content, paragraph, path, property));
    }

    // "<value> local" or "<value> inherited": words in decimal, longs with
    // "L", strings quoted.
    static std::string Describe(const std::optional<qphost::PositionValue>& v) {
        if (!v) return "";
        std::string s;
        switch (v->value.type) {
            case qphost::Value::Type::Word: s = std::to_string(v->value.number); break;
            case qphost::Value::Type::Long: s = std::to_string(v->value.number) + "L"; break;
            case qphost::Value::Type::String: s = "\"" + v->value.text + "\""; break;
        }
        return s + (v->local ? " local" : " inherited");
    }

    qphost::Host host{[] { qphost::HostOptions o; o.trace = true; return o; }()};
    std::string content;
};

// The content marked as the document's root text (kind 106), "" when none:
// the main text, whatever other contents (headers, footers, notes) were
// made after it.
inline std::string RootContent(const qphost::Host& host) {
    for (const qphost::RootEntry& root : host.Roots())
        if (root.kind == CFBlackBox::kObjContent) return root.name;
    return std::string();
}

inline const unsigned char* U(const char* s) { return reinterpret_cast<const unsigned char*>(s); }
inline void AddText(CFText* text, const char* s) {
    text->Add(reinterpret_cast<const uint8_t*>(s), static_cast<uint32_t>(std::char_traits<char>::length(s)));
}

}  // namespace modeltest
