// The driver's dump read as the JSON it is, so that a test compares a member's value (the list of
// popups, a number) rather than looking for a piece of text that may stand anywhere in the line.
// Reads the JSON the dump writes: objects, arrays, strings with escapes, numbers, true, false and
// null. A line that is not such JSON fails the test that reads it, with where it stopped.
#pragma once

#include "app/Driver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mb::test {

struct JsonValue {
    enum class Kind { Null, Bool, Number, String, Array, Object } kind = Kind::Null;
    bool flag = false;
    double number = 0;
    std::string text; // a string's value, or a number as written
    std::vector<JsonValue> items;
    std::vector<std::pair<std::string, JsonValue>> members; // in the order the dump writes them

    bool operator==(const JsonValue&) const = default;

    // The member of that name, or a null value when there is none or this is no object.
    const JsonValue& operator[](std::string_view name) const {
        static const JsonValue none;
        const JsonValue* v = Own(name);
        return v ? *v : none;
    }
    bool Has(std::string_view name) const { return Own(name) != nullptr; }
    // The first member of that name at any depth, in the order the dump writes them.
    const JsonValue* First(std::string_view name) const {
        if (const JsonValue* v = Own(name)) return v;
        for (const auto& [key, value] : members)
            if (const JsonValue* v = value.First(name)) return v;
        for (const JsonValue& item : items)
            if (const JsonValue* v = item.First(name)) return v;
        return nullptr;
    }
    // The strings of an array (empty for anything else).
    std::vector<std::string> Strings() const {
        std::vector<std::string> out;
        for (const JsonValue& v : items)
            out.push_back(v.text);
        return out;
    }

private:
    const JsonValue* Own(std::string_view name) const {
        for (const auto& [key, value] : members)
            if (key == name) return &value;
        return nullptr;
    }
};

// A value written back as compact JSON, numbers as the dump wrote them.
inline std::string JsonCompact(const JsonValue& v) {
    switch (v.kind) {
    case JsonValue::Kind::Null:
        return "null";
    case JsonValue::Kind::Bool:
        return v.flag ? "true" : "false";
    case JsonValue::Kind::Number:
        return v.text;
    case JsonValue::Kind::String:
        return JsonText(v.text);
    case JsonValue::Kind::Array: {
        std::string out = "[";
        for (const JsonValue& item : v.items)
            out += (out.size() > 1 ? "," : "") + JsonCompact(item);
        return out + "]";
    }
    case JsonValue::Kind::Object: {
        std::string out = "{";
        for (const auto& [key, value] : v.members)
            out += (out.size() > 1 ? "," : "") + JsonText(key) + ":" + JsonCompact(value);
        return out + "}";
    }
    }
    return "";
}

class JsonReader {
public:
    explicit JsonReader(std::string_view s) : s_(s) {}

    // The whole line as one value; a failure names the offset where reading stopped.
    JsonValue ReadAll() {
        JsonValue v = Value();
        Blanks();
        if (ok_ && at_ != s_.size()) Fail("text after the value");
        if (!ok_) ADD_FAILURE() << "not a JSON dump (" << why_ << " at " << at_ << "): " << s_.substr(0, 200);
        return ok_ ? v : JsonValue{};
    }

private:
    std::string_view s_;
    std::size_t at_ = 0;
    bool ok_ = true;
    std::string why_;

    void Fail(const char* why) {
        if (ok_) why_ = why;
        ok_ = false;
    }
    void Blanks() {
        while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\t' || s_[at_] == '\n' || s_[at_] == '\r'))
            ++at_;
    }
    bool Take(char c) {
        Blanks();
        if (at_ < s_.size() && s_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    bool Word(std::string_view w) {
        if (s_.substr(at_, w.size()) != w) return false;
        at_ += w.size();
        return true;
    }
    JsonValue Value() {
        JsonValue v;
        Blanks();
        if (!ok_ || at_ >= s_.size()) {
            Fail("end of text where a value was due");
            return v;
        }
        char c = s_[at_];
        if (c == '{') {
            v.kind = JsonValue::Kind::Object;
            ++at_;
            if (Take('}')) return v;
            do {
                Blanks();
                if (at_ >= s_.size() || s_[at_] != '"') {
                    Fail("a member without a quoted name");
                    return v;
                }
                std::string name = String();
                if (!Take(':')) Fail("no ':' after a member's name");
                v.members.emplace_back(std::move(name), Value());
            } while (ok_ && Take(','));
            if (!Take('}')) Fail("an object without its '}'");
        } else if (c == '[') {
            v.kind = JsonValue::Kind::Array;
            ++at_;
            if (Take(']')) return v;
            do
                v.items.push_back(Value());
            while (ok_ && Take(','));
            if (!Take(']')) Fail("an array without its ']'");
        } else if (c == '"') {
            v.kind = JsonValue::Kind::String;
            v.text = String();
        } else if (Word("true") || Word("false")) {
            v.kind = JsonValue::Kind::Bool;
            v.flag = c == 't';
        } else if (Word("null")) {
            v.kind = JsonValue::Kind::Null;
        } else {
            std::size_t start = at_;
            while (at_ < s_.size() &&
                   std::string_view("+-.eE0123456789").find(s_[at_]) != std::string_view::npos)
                ++at_;
            if (start == at_) {
                Fail("no value");
                return v;
            }
            v.kind = JsonValue::Kind::Number;
            v.text = std::string(s_.substr(start, at_ - start));
            char* end = nullptr;
            v.number = std::strtod(v.text.c_str(), &end);
            if (end != v.text.c_str() + v.text.size()) Fail("a malformed number");
        }
        return v;
    }
    // A quoted string from its opening quote; \uXXXX below 0x80 only, as the dump writes them.
    std::string String() {
        std::string out;
        ++at_;
        while (at_ < s_.size() && s_[at_] != '"') {
            char c = s_[at_++];
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= s_.size()) break;
            char e = s_[at_++];
            switch (e) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'u': {
                if (at_ + 4 > s_.size()) {
                    Fail("a short \\u escape");
                    return out;
                }
                unsigned long code = std::strtoul(std::string(s_.substr(at_, 4)).c_str(), nullptr, 16);
                at_ += 4;
                if (code >= 0x80) Fail("a \\u escape the dump never writes");
                out += static_cast<char>(code);
                break;
            }
            default:
                out += e;
                break; // \" \\ \/
            }
        }
        if (at_ >= s_.size()) {
            Fail("a string without its closing quote");
            return out;
        }
        ++at_;
        return out;
    }
};

inline JsonValue ReadDump(std::string_view line) {
    return JsonReader(line).ReadAll();
}

} // namespace mb::test
