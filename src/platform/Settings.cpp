/*
 * Keeps settings in a sorted map in memory and moves them to and from one text file. Serialize and
 * Deserialize are the two halves of the text form, sharing the escaping and number helpers above
 * them. Open reads the file and then accepts it, renames it aside, or marks it through keepFile_
 * as not to be written. The setters and deleters change only the map; Flush alone writes, and it
 * writes the whole map each time. Open has to come first, because file_ is empty until then and
 * Flush returns true without writing anything.
 */
#include "platform/Settings.h"

#include "platform/DataFiles.h"
#include "platform/NumberText.h"
#include "platform/Portable.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

namespace mb {

namespace fs = std::filesystem;

namespace {

// Deserialize compares the whole first line with this text, so a different number, or a carriage
// return before the newline, is refused as "no header".
constexpr std::string_view kHeader = "moonbrook-settings 1";
// The trailing blank is part of the marker. Entry lines start with a single letter and a blank, so
// none of them can be taken for the end line.
constexpr std::string_view kEnd = "end ";
constexpr const char* kFileName = "settings.txt";

// ---- text form -------------------------------------------------------------------------------
// One entry per line: "<kind> <key> <value>". Keys and strings are percent-escaped so that every
// token is printable ASCII without blanks; any byte, newline or UTF-8 sequence survives.

bool PlainByte(unsigned char c) {
    // Shared by writer and reader, so what AppendEscaped leaves plain is just what Unescape
    // accepts plain. '%' is left out because it opens an escape.
    return c > 0x20 && c < 0x7f && c != '%';
}

void AppendEscaped(std::string& out, std::string_view raw) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char ch : raw) {
        // The shift and mask below index kHex, so the byte must not be negative. Byte 0xC3 gives
        // digits 12 and 3 and is written "%C3"; a blank becomes "%20".
        const auto c = static_cast<unsigned char>(ch);
        if (PlainByte(c)) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
        }
    }
}

// Takes lower-case digits too, although AppendEscaped writes upper case. The -1 is what Unescape
// tests for a damaged escape.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Gives nothing at the first damaged byte. An empty token is valid and gives an empty string, so
// empty keys and empty string values survive a round trip.
std::optional<std::string> Unescape(std::string_view token) {
    std::string out;
    out.reserve(token.size());
    for (std::size_t i = 0; i < token.size(); ++i) {
        const auto c = static_cast<unsigned char>(token[i]);
        if (c == '%') {
            // Both digits must lie inside the token: "%41" has size 3 and passes, while "%4" has
            // size 2 and is refused before token[i + 2] is read.
            if (i + 2 >= token.size()) return std::nullopt;
            const int hi = HexDigit(token[i + 1]), lo = HexDigit(token[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            out += static_cast<char>(hi * 16 + lo);
            // Skips the two digits; the loop's own step skips the '%'.
            i += 2;
        } else if (PlainByte(c)) {
            out += static_cast<char>(c);
        } else {
            return std::nullopt; // a raw blank or binary byte means the line is damaged
        }
    }
    return out;
}

// Floats are written in the shortest decimal form that reads back to the same bits; NaN has no
// such form, so it carries its bits ("nan:7FC00000").
void AppendFloat(std::string& out, float v) {
    char buf[32];
    if (std::isnan(v)) {
        std::snprintf(buf, sizeof buf, "nan:%08X", static_cast<unsigned>(std::bit_cast<std::uint32_t>(v)));
        out += buf;
        return;
    }
    // to_chars writes no terminating zero, so the text ends at r.ptr. Infinities come out as "inf"
    // and "-inf", which ParseFloat recognises by name.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

std::optional<float> ParseFloat(std::string_view token) {
    if (token.starts_with("nan:")) {
        const std::string_view hex = token.substr(4);
        std::uint32_t bits = 0;
        if (hex.size() != 8) return std::nullopt;
        const auto r = std::from_chars(hex.data(), hex.data() + hex.size(), bits, 16);
        if (r.ec != std::errc() || r.ptr != hex.data() + hex.size()) return std::nullopt;
        const auto v = std::bit_cast<float>(bits);
        // Bits of an ordinary number are refused here: "nan:3F800000" would be 1.0, which the
        // writer puts down as a decimal.
        if (!std::isnan(v)) return std::nullopt;
        return v;
    }
    if (token == "inf") return HUGE_VALF;
    if (token == "-inf") return -HUGE_VALF;
    // from_chars would also take "nan", "infinity" and hex forms, which the writer never makes.
    if (token.empty() || token.find_first_not_of("0123456789.-+e") != std::string_view::npos)
        return std::nullopt;
    float v = 0;
    const auto r = std::from_chars(token.data(), token.data() + token.size(), v);
    // The whole token must be used up. "1.5e" stops before the 'e' and fails, and a number too
    // large for a float fails through r.ec.
    if (r.ec != std::errc() || r.ptr != token.data() + token.size()) return std::nullopt;
    return v;
}

std::optional<std::int32_t> ParseInt(std::string_view token) {
    return ParseWhole<std::int32_t>(token, std::numeric_limits<std::int32_t>::min(),
                                    std::numeric_limits<std::int32_t>::max());
}

// The map is walked in key order, so equal stores give equal text. One int entry "volume" of 7
// gives the lines "moonbrook-settings 1", "i volume 7" and "end 1", each closed by a newline.
std::string Serialize(const std::map<std::string, SettingsStore::Value>& entries) {
    std::string out;
    // Only a guess at the size, to save reallocations; longer keys and strings still fit because
    // the string grows.
    out.reserve(64 + entries.size() * 40);
    out += kHeader;
    out += '\n';
    for (const auto& [key, value] : entries) {
        switch (value.kind) {
        case SettingsStore::Kind::Int:
            out += "i ";
            break;
        case SettingsStore::Kind::Float:
            out += "f ";
            break;
        case SettingsStore::Kind::String:
            out += "s ";
            break;
        }
        AppendEscaped(out, key);
        out += ' ';
        switch (value.kind) {
        case SettingsStore::Kind::Int:
            out += std::to_string(value.i);
            break;
        case SettingsStore::Kind::Float:
            AppendFloat(out, value.f);
            break;
        case SettingsStore::Kind::String:
            AppendEscaped(out, value.s);
            break;
        }
        out += '\n';
    }
    // The end marker with the entry count tells a complete file from one cut short.
    out += kEnd;
    out += std::to_string(entries.size());
    out += '\n';
    return out;
}

// Reads the whole text form or nothing; `why` says what was wrong.
bool Deserialize(std::string_view text, std::map<std::string, SettingsStore::Value>& out, std::string& why) {
    // The entry count and the repeated-key test below are judged against this map, so it has to
    // start empty.
    out.clear();
    std::size_t pos = 0, lineNo = 0;
    bool ended = false;
    while (pos < text.size()) {
        const std::size_t nl = text.find('\n', pos);
        // Every line, the last included, must be closed by a newline. A file that stops right
        // after "end 1" therefore counts as cut short.
        if (nl == std::string_view::npos) {
            why = "cut short in line " + std::to_string(lineNo + 1);
            return false;
        }
        const std::string_view line = text.substr(pos, nl - pos);
        pos = nl + 1;
        ++lineNo;
        // Only a damaged file pays for the message.
        const auto bad = [&](const char* what) {
            // Sets the reason and returns false, so a caller can leave with "return bad(...)". The
            // line number is the current one, counted from 1.
            why = std::string(what) + " in line " + std::to_string(lineNo);
            return false;
        };
        if (ended) return bad("text after the end marker");
        if (lineNo == 1) {
            if (line != kHeader) {
                why = "no header";
                return false;
            }
            continue;
        }
        // Tested before the entry is split, since an end line holds one blank and would fail there
        // as malformed.
        if (line.starts_with(kEnd)) {
            const auto count = ParseInt(line.substr(kEnd.size()));
            // A negative count turns into a huge unsigned number in the cast and so cannot match
            // the map's size.
            if (!count || static_cast<std::size_t>(*count) != out.size()) return bad("wrong entry count");
            ended = true;
            continue;
        }
        const std::size_t a = line.find(' ');
        // If the first blank is missing, npos is passed on, so the one test of b below covers both
        // cases.
        const std::size_t b = a == std::string_view::npos ? a : line.find(' ', a + 1);
        // An entry has exactly two blanks, as escaping removes them from keys and strings. In "s
        // name a%20b" they are at 1 and 6; a third one means damage.
        if (b == std::string_view::npos || line.find(' ', b + 1) != std::string_view::npos)
            return bad("malformed entry");
        const std::string_view kind = line.substr(0, a);
        auto key = Unescape(line.substr(a + 1, b - a - 1));
        const std::string_view valueText = line.substr(b + 1);
        if (!key) return bad("malformed key");
        SettingsStore::Value value;
        if (kind == "i") {
            const auto v = ParseInt(valueText);
            if (!v) return bad("bad int");
            value.kind = SettingsStore::Kind::Int;
            value.i = *v;
        } else if (kind == "f") {
            const auto v = ParseFloat(valueText);
            if (!v) return bad("bad float");
            value.kind = SettingsStore::Kind::Float;
            value.f = *v;
        } else if (kind == "s") {
            auto v = Unescape(valueText);
            if (!v) return bad("bad string");
            value.kind = SettingsStore::Kind::String;
            value.s = std::move(*v);
        } else {
            return bad("unknown kind");
        }
        // emplace leaves an existing entry alone and reports it, so a key that occurs twice fails
        // the file instead of one value quietly winning.
        if (!out.emplace(std::move(*key), std::move(value)).second) return bad("repeated key");
    }
    if (lineNo == 0) {
        why = "empty file";
        return false;
    }
    // Catches a file cut exactly at a line end, where each line that is left looks whole.
    if (!ended) {
        why = "cut short (no end marker)";
        return false;
    }
    return true;
}

} // namespace

// Builds the path only; Open creates the folder it is given, with its parents. An empty
// XDG_DATA_HOME counts as unset.
fs::path DefaultDataFolder() {
    // XDG asks to ignore a relative XDG_DATA_HOME.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "moonbrook";
    const fs::path home = HomeFolder();
    return home / ".local" / "share" / "moonbrook";
}

// Only the pointer is kept, so the log must live as long as the store may report to it. Null means
// no reports.
SettingsStore::SettingsStore(Log* log) : log_(log) {}

bool SettingsStore::ParseText(std::string_view text, std::map<std::string, Value>& out, std::string& why) {
    return Deserialize(text, out, why);
}

std::string SettingsStore::ToText(const std::map<std::string, Value>& entries) {
    return Serialize(entries);
}

void SettingsStore::Report(const std::string& line) {
    if (log_) log_->Write(line);
}

// Starts by dropping the entries and error of an earlier Open, so values that were not flushed are
// lost. The flushed_ callback stays.
bool SettingsStore::Open(const fs::path& folder) {
    entries_.clear();
    // Reset here so that a refusal to write, earned by one unreadable file, does not carry over to
    // the next Open.
    keepFile_ = false;
    lastError_.clear();
    // "." stands in for an empty folder so that parent_path() below has something to create.
    file_ = (folder.empty() ? fs::path(".") : folder) / kFileName;
    std::error_code ec;
    fs::create_directories(file_.parent_path(), ec);
    if (ec) {
        lastError_ = "cannot create the folder " + file_.parent_path().string() + " (" + ec.message() + ")";
        Report("Stored settings: " + lastError_ + "; the settings stay in memory.");
        // file_ stays set and keepFile_ false, so a later Flush still tries to write and reports
        // its own result.
        return false;
    }

    FileRead read = ReadWholeFile(file_);
    // A copy, because Deserialize overwrites it with its own reason when the file was read but
    // does not parse.
    std::string why = read.why;
    switch (read.outcome) {
    case FileRead::Outcome::Missing:
        return true; // first launch: an empty store
    case FileRead::Outcome::Read:
        if (Deserialize(read.text, entries_, why)) return true;
        // Deserialize can leave the entries it read before the damage in the map; the store must
        // start empty, not half filled.
        entries_.clear();
        break;
    case FileRead::Outcome::Damaged:
        break;
    case FileRead::Outcome::Unreadable:
        // Nothing says the file is bad: it may read fine once the reason is gone, so it is neither
        // set aside nor written over.
        keepFile_ = true;
        lastError_ =
            file_.string() + " could not be read at start-up (" + why + "), so it is not written over";
        Report("Stored settings file " + file_.string() + " cannot be read (" + why +
               "); the game runs on the values in memory and leaves the file as it is.");
        return false;
    }

    // Never discard a store we could not read: keep it under a fresh name for a developer to see.
    const std::string base = file_.string() + ".broken-";
    // Tries .broken-1, .broken-2 and so on until a name is free. Only "already there" errors move
    // on to the next number; success or another error ends the search with one log line.
    for (int n = 1; n < 100000; ++n) {
        const fs::path aside = base + std::to_string(n);
        const int err = RenameWithoutReplacing(file_, aside);
        if (err == EEXIST || err == ENOTEMPTY) continue;
        if (err == 0) {
            Report("Stored settings file " + file_.string() + " could not be read (" + why +
                   "); kept it as " + aside.string() + " and started empty.");
        } else {
            Report("Stored settings file " + file_.string() + " could not be read (" + why +
                   ") nor be renamed to " + aside.string() + " (" + SystemErrorText(err) +
                   "); started empty.");
        }
        // False tells the caller that stored values were lost, yet the store is usable: keepFile_
        // is still false, so the next Flush writes settings.txt.
        return false;
    }
    Report("Stored settings file " + file_.string() + " could not be read (" + why + ") nor be renamed to " +
           base + "N (every name taken); started empty.");
    return false;
}

void SettingsStore::ClearLeftovers() {
    if (file_.empty()) return;
    const std::string prefix = TemporaryNamePrefix(file_);
    // Earlier versions flushed through one fixed name.
    const std::string fixed = file_.filename().string() + ".new";
    std::error_code ec;
    for (fs::directory_iterator it(file_.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // A separate error code, so that one file that cannot be removed does not end the loop,
        // which stops as soon as ec is set.
        std::error_code gone;
        if (name == fixed || name.starts_with(prefix)) fs::remove(it->path(), gone);
    }
}

// Kinds are not converted: a value stored by SetFloat reads here as `def`, even when it is a whole
// number.
std::int32_t SettingsStore::GetInt(const std::string& key, std::int32_t def) const {
    const auto it = entries_.find(key);
    return it != entries_.end() && it->second.kind == Kind::Int ? it->second.i : def;
}

float SettingsStore::GetFloat(const std::string& key, float def) const {
    const auto it = entries_.find(key);
    return it != entries_.end() && it->second.kind == Kind::Float ? it->second.f : def;
}

std::string SettingsStore::GetString(const std::string& key, const std::string& def) const {
    const auto it = entries_.find(key);
    return it != entries_.end() && it->second.kind == Kind::String ? it->second.s : def;
}

void SettingsStore::SetInt(const std::string& key, std::int32_t v) {
    // The whole Value is replaced, so nothing of an earlier kind, such as a long string, stays
    // behind.
    entries_[key] = Value{Kind::Int, v, 0, {}};
}

void SettingsStore::SetFloat(const std::string& key, float v) {
    entries_[key] = Value{Kind::Float, 0, v, {}};
}

void SettingsStore::SetString(const std::string& key, const std::string& v) {
    entries_[key] = Value{Kind::String, 0, 0, v};
}

bool SettingsStore::HasKey(const std::string& key) const {
    return entries_.contains(key);
}

void SettingsStore::DeleteKey(const std::string& key) {
    entries_.erase(key);
}

// Empties memory only. The file keeps its entries until the next Flush, which then writes a header
// and "end 0".
void SettingsStore::DeleteAll() {
    entries_.clear();
}

// Hands the complete text to ReplaceFileDurably. A failure changes no entry, so the caller may
// simply flush again later.
bool SettingsStore::Flush() {
    if (file_.empty()) return true;
    if (keepFile_) return false; // lastError_ says why, and Open logged it once
    std::string why;
    if (!ReplaceFileDurably(file_, Serialize(entries_), why)) {
        lastError_ = "cannot write " + file_.string() + " (" + why + ")";
        Report("Stored settings could not be written to " + file_.string() + " (" + why +
               "); the values are kept in memory.");
        return false;
    }
    lastError_.clear();
    // Called last, when the file has been written; a flush before Open or a refused one returns
    // earlier without calling it.
    if (flushed_) flushed_();
    return true;
}

} // namespace mb
