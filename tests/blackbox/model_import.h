// Attribute objects against the host's document model: one import through
// the main text stream of an in-process session, then reads at a frib of
// the text with the content selected for reading.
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

class ModelDoc {
public:
    // fn(CFText*) runs inside the main-body stream of a new import; the
    // stream ends afterwards. The session's check failures are returned.
    template <class F>
    std::vector<std::string> Import(F fn) {
        qphost::Session session(host, true);
        std::vector<std::string> failures;
        {
            auto bb = std::make_unique<CFBlackBox>(session.Window(), session.ParamBlock(), 0, 1);
            BLACKBOX = bb.get();
            bb->Init();
            CFText* text = bb->StartTextStream(CFText::kMainBody, 0, 0, nullptr, 0);
            EXPECT_NE(text, nullptr);
            if (text) {
                fn(text);
                bb->EndTextStream();
            }
            BLACKBOX = nullptr;
        }
        failures = session.Finish();
        const std::vector<std::string> names = host.ContentNames();
        if (!names.empty()) content = names.back();
        return failures;
    }

    // fn() runs with the content selected for reading at frib (the text
    // position of that frib); its check failures are returned.
    template <class F>
    std::vector<std::string> Read(size_t frib, F fn) {
        qphost::Session session(host, false);  // drops the cursors: set it after
        {
            auto bb = std::make_unique<CFBlackBox>(session.Window(), session.ParamBlock(), 0, 0);
            BLACKBOX = bb.get();
            bb->Init();
            EXPECT_TRUE(host.SetReadCursor(content, frib));
            SELECT(84);
            SELECT(18, reinterpret_cast<const unsigned char*>(content.c_str()));
            fn();
            DESELECT();
            DESELECT();
            BLACKBOX = nullptr;
        }
        return session.Finish();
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

inline const unsigned char* U(const char* s) { return reinterpret_cast<const unsigned char*>(s); }
inline void AddText(CFText* text, const char* s) {
    text->Add(reinterpret_cast<const uint8_t*>(s), static_cast<uint16_t>(std::char_traits<char>::length(s)));
}

}  // namespace modeltest
