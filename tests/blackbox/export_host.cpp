/*
 * Plays a scripted host for export tests: Answer decodes each command block into its arguments and
 * lets the first, the verb, choose the reply. SELECT and DESELECT maintain a stack of levels, and
 * that stack decides which content a frib read or step works on and which property or enumeration
 * entry applies. The setters fill the tables and must run before the commands that need them.
 * Property and enumeration requests without an entry keep the answer passed in.
 */
#include "tests/blackbox/export_host.h"

#include "blackbox/cmd_block.h"

namespace bbexport {
namespace {

enum : uint16_t {
    kSelect = 1,
    kDeselect = 2,
    kSetProp = 9,
    kGetProp = 10,
    kEnum = 32,
    kStep = 38,
    kFrib = 61,
    kObjText = 18,
    kObjDivision = 522,
    kPropCursor = 408,
};

// Must match the way tests write enumeration keys: word 9 gives 9, double word 9 gives 9L, and
// other types are quoted as text without escaping.
std::string Format(const Value& v) {
    if (v.type == cmdblock::kWord) return std::to_string(v.number & 0xFFFF);
    if (v.type == cmdblock::kDWord) return std::to_string(v.number) + "L";
    return "\"" + v.text + "\"";
}

}  // namespace

// Compares the whole line after its indentation, so line itself must start without spaces; a blank
// trace line matches nothing.
bool HasLine(const std::vector<std::string>& trace, const std::string& line) {
    for (const std::string& t : trace) {
        const size_t start = t.find_first_not_of(' ');
        if (start != std::string::npos && t.compare(start, std::string::npos, line) == 0) return true;
    }
    return false;
}

Responses Frib(const std::string& name, uint16_t flags, const Value& field, const std::string& name3,
               const Responses& more) {
    Responses r = {S(name), W(flags), field, S(name3)};
    r.insert(r.end(), more.begin(), more.end());
    return r;
}

void ExportHost::SetContent(const std::string& name, const std::vector<Responses>& fribs) {
    cContents[name].fribs = fribs;
    cContents[name].cursor = 0;
}

void ExportHost::SetProperty(const std::string& where, uint16_t property, const Value& value) {
    cProperties[where + "#" + std::to_string(property)] = value;
}

void ExportHost::SetEnum(const std::string& arguments, const Responses& responses) {
    cEnums[arguments] = responses;
}

// An unknown name gives 0, the same as a content still on its first frib.
size_t ExportHost::Cursor(const std::string& content) const {
    auto found = cContents.find(content);
    return found == cContents.end() ? 0 : found->second.cursor;
}

// The innermost text selection decides alone: if its key has no content, the result is null and
// outer levels are not tried.
ExportHost::Content* ExportHost::Selected() {
    for (auto level = cStack.rbegin(); level != cStack.rend(); ++level) {
        if (level->object != kObjText) continue;
        auto found = cContents.find(level->key);
        return found == cContents.end() ? nullptr : &found->second;
    }
    return nullptr;
}

// Divisions selected without a name are passed over, so an outer named one still counts.
std::string ExportHost::Division() const {
    for (auto level = cStack.rbegin(); level != cStack.rend(); ++level)
        if (level->object == kObjDivision && !level->key.empty() && level->key[0] != '#') return level->key;
    return "";
}

const Value* ExportHost::FindProperty(uint16_t property) const {
    const std::string where = cStack.empty() ? "" : cStack.back().key;
    const std::string suffix = "#" + std::to_string(property);
    const std::string division = Division();
    // From most to least specific: for property 84 these are Division 2|Body#84, Body#84 and *#84.
    // The first is left empty, and skipped, outside a named division.
    for (const std::string& key :
         {division.empty() ? std::string() : division + "|" + where + suffix, where + suffix, "*" + suffix}) {
        if (key.empty()) continue;
        auto found = cProperties.find(key);
        if (found != cProperties.end()) return &found->second;
    }
    return nullptr;
}

int16_t ExportHost::Answer(CCmdLogData* block, int16_t answer) {
    const CCommandForkData& args = block->cArgumentFork;
    std::vector<Value> arguments;
    for (uint16_t i = 0; i < args.cForkCount; ++i) {
        Value v;
        if (!bbfake::ReadForkEntry(args, i, &v)) return answer;
        arguments.push_back(v);
    }
    if (arguments.empty() || arguments[0].type != cmdblock::kWord) return answer;
    const uint16_t verb = static_cast<uint16_t>(arguments[0].number);
    // Gives -1 for an argument that is absent or not a word, which no real word can equal.
    const auto word = [&](size_t i) -> int {
        return i < arguments.size() && arguments[i].type == cmdblock::kWord ? int(arguments[i].number) : -1;
    };

    switch (verb) {
        case kSelect: {
            const uint16_t object = static_cast<uint16_t>(word(1));
            const bool named = arguments.size() > 2 && arguments[2].type == cmdblock::kString;
            cStack.push_back(Level{object, named ? arguments[2].text : "#" + std::to_string(object)});
            // The level is already pushed, so the DESELECT after a failed select still finds its
            // partner.
            if (named && cFailing.count(arguments[2].text)) return 0;
            return answer;
        }
        case kDeselect:
            if (!cStack.empty()) cStack.pop_back();
            return answer;
        case kSetProp:
            // Only the value 1 rewinds the cursor; the answer stays as it was.
            if (word(1) == kPropCursor && word(2) == 1) {
                if (Content* content = Selected()) content->cursor = 0;
            }
            return answer;
        case kGetProp:
            if (word(1) >= 0) {
                if (const Value* value = FindProperty(static_cast<uint16_t>(word(1)))) {
                    bbfake::WriteResponses(block, {W(static_cast<uint16_t>(word(1))), *value});
                    return 1;
                }
            }
            return answer;
        case kEnum: {
            std::string key;
            // Joins the arguments after the verb with single spaces, so words 359 and 106 give the
            // key 359 106.
            for (size_t i = 1; i < arguments.size(); ++i) key += (i > 1 ? " " : "") + Format(arguments[i]);
            const std::string division = Division();
            // An entry for the current division wins; otherwise the plain key is tried.
            auto found = division.empty() ? cEnums.end() : cEnums.find(division + "|" + key);
            if (found == cEnums.end()) found = cEnums.find(key);
            if (found == cEnums.end()) return answer;
            bbfake::WriteResponses(block, found->second);
            return 1;
        }
        case kFrib: {
            if (word(1) != 10) return answer;
            ++cReads;
            Content* content = Selected();
            // Reading leaves the cursor in place, so repeated reads return the same frib until a
            // step moves it.
            if (!content || content->cursor >= content->fribs.size()) {
                bbfake::WriteResponses(block, {});
                return 0;
            }
            bbfake::WriteResponses(block, content->fribs[content->cursor]);
            return 1;
        }
        case kStep: {
            if (word(1) != 10 || word(2) < 0) return answer;
            ++cSteps;
            Content* content = Selected();
            const size_t count = static_cast<size_t>(word(2));
            // A step must land on an existing frib: with three fribs and the cursor at 1, a step
            // of 1 reaches 2, but a step of 2 answers 0 and moves nothing.
            if (!content || content->cursor + count >= content->fribs.size()) {
                bbfake::WriteResponses(block, {});
                return 0;
            }
            content->cursor += count;
            bbfake::WriteResponses(block, {W(static_cast<uint16_t>(count))});
            return 1;
        }
        default:
            return answer;
    }
}

}  // namespace bbexport
