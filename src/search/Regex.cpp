/*
 * Wraps the PCRE2 engine behind a pattern class that keeps two compiled forms: a byte form built
 * at construction and a UTF-8 form built once, on first demand, under a once flag. Find, Search
 * and MatchLengthAt all go through Run, which picks the form (checking UTF-8 validity when asked
 * to detect), matches with per-thread scratch data, and turns engine limit errors into TooComplex.
 * The free helpers compile through a per-thread cache of sixteen patterns, most recent first.
 * Around this sit replacement-template expansion, literal quoting, whole-word wrapping and
 * conversion between document offsets and line/column positions.
 */
#include "search/Regex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include "base/Numbers.h"

#include <pcre2.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <mutex>

namespace zephyrum {

// True when the text is well-formed UTF-8; empty text is valid. Lead bytes C0, C1 and F5 to FF are
// rejected outright, which rules out two-byte overlong forms; the check after the loop catches the
// longer overlong forms.
bool IsValidUtf8(std::string_view text)
{
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    const auto *end = p + text.size();
    while (p < end) {
        // Plain ASCII goes thirty-two bytes at a time.
        while (end - p >= 32) {
            // The bytes are copied into words to avoid unaligned reads. If any of the 32 bytes has
            // its high bit set, the OR of the four words shows it, and the scan falls back to
            // 8-byte and then single-byte steps.
            std::uint64_t w[4];
            std::memcpy(w, p, 32);
            if ((w[0] | w[1] | w[2] | w[3]) & 0x8080808080808080ull)
                break;
            p += 32;
        }
        while (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            if (word & 0x8080808080808080ull)
                break;
            p += 8;
        }
        // The ASCII run reached the end of the text.
        if (p >= end)
            break;
        unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int extra;
        std::uint32_t cp;
        // For example "é" is C3 A9: extra is 1, cp starts at 0x03, and the loop makes it (0x03 <<
        // 6) | 0x29 = 0xE9.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The sequence needs extra more bytes after p. A sequence cut off at the end of the text
        // fails here, before any read past the end.
        if (end - p <= extra)
            return false;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF.
        if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        p += extra + 1;
    }
    return true;
}

namespace {

// Maps the PCRE-style option bits that callers pass to PCRE2 compile flags. Any bit not listed
// here has no effect on compilation.
std::uint32_t compileOptions(std::uint32_t options)
{
    std::uint32_t o = 0;
    if (options & PCRE_CASELESS)
        o |= PCRE2_CASELESS;
    if (options & PCRE_EXTENDED)
        o |= PCRE2_EXTENDED;
    if (options & PCRE_ANCHORED)
        o |= PCRE2_ANCHORED;
    if (options & PCRE_MULTILINE)
        o |= PCRE2_MULTILINE;
    if (options & PCRE_DOTALL)
        o |= PCRE2_DOTALL;
    if (options & PCRE_DOLLAR_ENDONLY)
        o |= PCRE2_DOLLAR_ENDONLY;
    if (options & PCRE_UNGREEDY)
        o |= PCRE2_UNGREEDY;
    // PCRE_EXTRA asked for errors on unknown escapes; that is how the engine always behaves now.
    return o;
}

// Only NOTBOL and NOTEOL take effect at match time; the same option word may also carry compile
// bits, which are ignored here.
std::uint32_t matchOptions(std::uint32_t options)
{
    std::uint32_t o = 0;
    if (options & PCRE_NOTBOL)
        o |= PCRE2_NOTBOL;
    if (options & PCRE_NOTEOL)
        o |= PCRE2_NOTEOL;
    return o;
}

// Per-thread match scratch: the offset vector and a roomy stack for compiled (JIT) patterns.
struct MatchScratch {
    pcre2_match_data *data = pcre2_match_data_create(MAX_SUB_MATCHES, nullptr);
    pcre2_match_context *context = pcre2_match_context_create(nullptr);
    // For tries at many positions: a few thousand steps are plenty for any sane token pattern.
    pcre2_match_context *bounded = pcre2_match_context_create(nullptr);
    // The JIT stack starts at 32 KiB and may grow to 1 MiB. If it cannot be created, the contexts
    // keep the engine's default JIT stack.
    pcre2_jit_stack *jitStack = pcre2_jit_stack_create(32 * 1024, 1024 * 1024, nullptr);
    // Both contexts share the one JIT stack. The bounded context has tight step and depth limits
    // for tries at many positions; the general one gets kRegexMatchBudget. Going over either limit
    // gives an error that Run reports as TooComplex.
    MatchScratch()
    {
        if (jitStack) {
            pcre2_jit_stack_assign(context, nullptr, jitStack);
            pcre2_jit_stack_assign(bounded, nullptr, jitStack);
        }
        pcre2_set_match_limit(bounded, 5000);
        pcre2_set_depth_limit(bounded, 1000);
        pcre2_set_match_limit(context, kRegexMatchBudget);
    }
    ~MatchScratch()
    {
        pcre2_match_data_free(data);
        pcre2_match_context_free(context);
        pcre2_match_context_free(bounded);
        if (jitStack)
            pcre2_jit_stack_free(jitStack);
    }
};

// Each thread builds its own scratch on first use, so concurrent matches never share match data.
// Run reads the offsets out of it before returning, because the next match on the same thread
// overwrites them.
MatchScratch &scratch()
{
    thread_local MatchScratch s;
    return s;
}

// Gives the engine a non-null pointer when a pattern or subject view has no data.
const char kEmpty[] = "";

} // namespace

struct CRegexPattern::Impl {
    struct Fault {
        int code = 0;
        PCRE2_SIZE offset = 0;
    };
    std::string pattern;
    std::uint32_t options = 0;
    pcre2_code *bytes = nullptr; // compiled eagerly: every subject may be read as bytes
    // The error code and pattern offset saved when the byte form failed to compile; ErrorMessage
    // reads them.
    Fault bytesFault;
    // Filled in lazily by code() from const methods; the once flag makes sure it is compiled only
    // once, even when several threads ask at the same time.
    mutable pcre2_code *utf = nullptr;
    mutable Fault utfFault;
    mutable std::once_flag utfOnce;
    std::array<bool, 256> mayStart{};

    ~Impl()
    {
        pcre2_code_free(bytes);
        pcre2_code_free(utf);
    }

    // `extra` adds flags on top of the translated options. On failure it returns null and leaves
    // the cause in `fault`. A failed JIT step is ignored.
    pcre2_code *compile(std::uint32_t extra, Fault &fault) const
    {
        pcre2_code *code = pcre2_compile(
            reinterpret_cast<PCRE2_SPTR>(pattern.empty() ? kEmpty : pattern.data()), pattern.size(),
            compileOptions(options) | extra, &fault.code, &fault.offset, nullptr);
        if (code)
            pcre2_jit_compile(code, PCRE2_JIT_COMPLETE); // falls back to the interpreter if it fails
        return code;
    }

    // Every kind other than Utf8 (Detect included) gets the byte form, so Run resolves Detect
    // before calling. With MATCH_INVALID_UTF, invalid sequences in the subject do not fail the
    // match; no character can match them.
    const pcre2_code *code(RegexText kind) const
    {
        if (kind != RegexText::Utf8)
            return bytes;
        std::call_once(utfOnce,
                       [this] { utf = compile(PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF, utfFault); });
        return utf;
    }

    // Which bytes can begin a match, so that a caller trying a pattern at every position can skip
    // most of them without running the engine. Errs on the side of "may".
    void computeMayStart()
    {
        // Starting from all true means every early return leaves a table that rejects nothing.
        mayStart.fill(true);
        if (!bytes)
            return;
        pcre2_code *probe = bytes;
        pcre2_code *unanchored = nullptr;
        // The temporary unanchored form is used only for these queries and is freed at the end.
        if (options & PCRE_ANCHORED) {
            // The engine only records first-byte facts for patterns that are not anchored.
            int error = 0;
            PCRE2_SIZE offset = 0;
            unanchored = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.empty() ? kEmpty : pattern.data()),
                                       pattern.size(), compileOptions(options & ~PCRE_ANCHORED), &error, &offset,
                                       nullptr);
            if (!unanchored)
                return;
            probe = unanchored;
        }
        std::uint32_t minLength = 0, type = 0;
        pcre2_pattern_info(probe, PCRE2_INFO_MINLENGTH, &minLength);
        pcre2_pattern_info(probe, PCRE2_INFO_FIRSTCODETYPE, &type);
        // Type 1 means one fixed first code unit. A pattern whose minimum length is zero can match
        // the empty string at any byte, so its table stays all true.
        if (minLength > 0 && type == 1) {
            std::uint32_t unit = 0;
            pcre2_pattern_info(probe, PCRE2_INFO_FIRSTCODEUNIT, &unit);
            mayStart.fill(false);
            mayStart[unit & 0xFF] = true;
            // For example, a first unit 'a' (0x61) also allows 'A' (0x41). Both cases are kept
            // even for a case-sensitive pattern, which only lets more bytes through.
            if (unit < 0x80 && std::isalpha(static_cast<int>(unit))) {
                mayStart[unit | 0x20] = true;
                mayStart[unit & ~0x20u] = true;
            }
        } else if (minLength > 0 && type == 0) {
            const std::uint8_t *bitmap = nullptr;
            pcre2_pattern_info(probe, PCRE2_INFO_FIRSTBITMAP, &bitmap);
            if (bitmap) {
                // Byte b is bit b % 8 of bitmap byte b / 8.
                for (int b = 0; b < 256; ++b)
                    mayStart[b] = (bitmap[b / 8] >> (b % 8)) & 1;
            }
        }
        // Caseless matching of characters as UTF-8 may reach letters outside ASCII.
        if (!std::all_of(mayStart.begin(), mayStart.end(), [](bool b) { return b; })) {
            for (int b = 0x80; b < 256; ++b)
                mayStart[b] = true;
        }
        pcre2_code_free(unanchored);
    }
};

CRegexPattern::CRegexPattern() : d(std::make_unique<Impl>())
{
}

// Only the compile bits of `options` are kept. The byte form and mayStart are built now; the UTF-8
// form waits until a UTF-8 subject needs it.
CRegexPattern::CRegexPattern(std::string_view pattern, std::uint32_t options) : d(std::make_unique<Impl>())
{
    d->pattern.assign(pattern);
    d->options = options & REGEX_COMPILE_MASK;
    d->bytes = d->compile(0, d->bytesFault);
    d->computeMayStart();
}

CRegexPattern::~CRegexPattern() = default;
CRegexPattern::CRegexPattern(CRegexPattern &&) noexcept = default;
CRegexPattern &CRegexPattern::operator=(CRegexPattern &&) noexcept = default;

const std::string &CRegexPattern::Pattern() const
{
    return d->pattern;
}

std::uint32_t CRegexPattern::Options() const
{
    return d->options;
}

// Asking about Utf8 triggers the lazy compile of that form.
bool CRegexPattern::IsValid(RegexText text) const
{
    return d->code(text) != nullptr;
}

// Empty when the form compiled. Otherwise it is the engine's message plus " at offset N", where N
// is the saved pattern offset; a generic text stands in when the engine has no message for the
// code.
std::string CRegexPattern::ErrorMessage(RegexText text) const
{
    if (d->code(text))
        return std::string();
    const Impl::Fault &fault = text == RegexText::Utf8 ? d->utfFault : d->bytesFault;
    PCRE2_UCHAR words[256];
    if (pcre2_get_error_message(fault.code, words, sizeof words) < 0)
        std::strcpy(reinterpret_cast<char *>(words), "invalid pattern");
    return strprintf("%s at offset %d", reinterpret_cast<const char *>(words),
                     static_cast<int>(fault.offset));
}

// False means no match can begin at this byte.
bool CRegexPattern::MayStartWith(unsigned char byte) const
{
    return d->mayStart[byte];
}

// Returns true only on Match, so TooComplex and NoMatch look the same here; Search keeps them
// apart.
bool CRegexPattern::Find(std::string_view subject, std::size_t start, std::uint32_t options, RegexText text,
                         SubMatchList *subMatches, int *matchStart, int *matchEnd) const
{
    return Run(subject, start, options, text, subMatches, matchStart, matchEnd, false) == RegexResult::Match;
}

RegexResult CRegexPattern::Search(std::string_view subject, std::size_t start, std::uint32_t options,
                                  RegexText text, SubMatchList *subMatches, int *matchStart,
                                  int *matchEnd) const
{
    return Run(subject, start, options, text, subMatches, matchStart, matchEnd, false);
}

RegexResult CRegexPattern::Run(std::string_view subject, std::size_t start, std::uint32_t options,
                               RegexText text, SubMatchList *subMatches, int *matchStart, int *matchEnd,
                               bool bounded) const
{
    // A start equal to the size is allowed, so an empty match at the very end can be found.
    if (start > subject.size())
        return RegexResult::NoMatch;
    RegexText kind = text;
    // Detect scans the whole subject on every call.
    if (kind == RegexText::Detect)
        kind = IsValidUtf8(subject) ? RegexText::Utf8 : RegexText::Bytes;
    const pcre2_code *code = d->code(kind);
    if (!code)
        return RegexResult::NoMatch;
    std::uint32_t mopts = matchOptions(options);
    // For example, a start that points at A9 inside C3 A9 moves past it to the next character.
    if (kind == RegexText::Utf8) {
        // A match never starts inside a character.
        while (start < subject.size() && (static_cast<unsigned char>(subject[start]) & 0xC0) == 0x80)
            ++start;
    }
    MatchScratch &s = scratch();
    // A default-constructed view has a null data pointer.
    const char *data = subject.data() ? subject.data() : kEmpty;
    int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(data), subject.size(), start, mopts, s.data,
                         bounded ? s.bounded : s.context);
    if (rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT || rc == PCRE2_ERROR_HEAPLIMIT ||
        rc == PCRE2_ERROR_JIT_STACKLIMIT)
        return RegexResult::TooComplex;
    if (rc < 0)
        return RegexResult::NoMatch;
    // A result of zero means the offset vector was too small; all of its MAX_SUB_MATCHES pairs
    // were filled.
    if (rc == 0)
        rc = MAX_SUB_MATCHES; // more groups than the vector holds
    const PCRE2_SIZE *ov = pcre2_get_ovector_pointer(s.data);
    if (subMatches) {
        // The list gets one entry per reported group; a group that did not take part stays an
        // empty string.
        subMatches->assign(static_cast<std::size_t>(rc), std::string());
        for (int i = 0; i < rc; ++i) {
            if (ov[2 * i] != PCRE2_UNSET && ov[2 * i + 1] >= ov[2 * i])
                (*subMatches)[i].assign(data + ov[2 * i], ov[2 * i + 1] - ov[2 * i]);
        }
    }
    if (matchStart)
        *matchStart = static_cast<int>(ov[0]);
    if (matchEnd)
        *matchEnd = static_cast<int>(ov[1]);
    return RegexResult::Match;
}

// The length of a match that begins exactly at `start`, or -1; a length of zero means an empty
// match. Uses mayStart to skip the engine and the bounded context, so a too-complex try also gives
// -1.
int CRegexPattern::MatchLengthAt(std::string_view subject, std::size_t start, RegexText text) const
{
    // At start == size the prefilter is skipped, so an empty match at the end can still be found.
    if (start < subject.size() && !d->mayStart[static_cast<unsigned char>(subject[start])])
        return -1;
    int s = 0, e = 0;
    // Run searches forward, so a match found after `start` does not count.
    if (Run(subject, start, 0, text, nullptr, &s, &e, true) != RegexResult::Match ||
        static_cast<std::size_t>(s) != start)
        return -1;
    return e - s;
}

// The returned reference stays valid until sixteen other patterns push its entry out of this
// thread's cache; unique_ptr keeps the object in place while the vector shifts.
const CRegexPattern &CachedRegexPattern(std::string_view pattern, std::uint32_t options)
{
    struct Entry {
        std::string pattern;
        std::uint32_t options;
        std::unique_ptr<CRegexPattern> compiled;
    };
    thread_local std::vector<Entry> cache;
    options &= REGEX_COMPILE_MASK;
    for (std::size_t i = 0; i < cache.size(); ++i) {
        if (cache[i].options == options && cache[i].pattern == pattern) {
            // The hit moves to the front and the entries before it shift back by one; a hit at
            // index 3 gives the order 3, 0, 1, 2, 4, ...
            if (i > 0)
                std::rotate(cache.begin(), cache.begin() + static_cast<std::ptrdiff_t>(i),
                            cache.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            return *cache.front().compiled;
        }
    }
    constexpr std::size_t capacity = 16;
    // The entry at the back is the least recently used.
    if (cache.size() == capacity)
        cache.pop_back();
    cache.insert(cache.begin(),
                 Entry{std::string(pattern), options, std::make_unique<CRegexPattern>(pattern, options)});
    return *cache.front().compiled;
}

bool RegexMatch(std::string_view pattern, std::string_view subject, std::uint32_t options,
                SubMatchList *subMatches, int *matchStart, int *matchEnd)
{
    return RegexMatchFrom(pattern, subject, 0, options, subMatches, matchStart, matchEnd);
}

// `options` serves twice: the compile bits choose the cached pattern, and NOTBOL/NOTEOL apply to
// the match. Detect picks the form for each subject.
bool RegexMatchFrom(std::string_view pattern, std::string_view subject, std::size_t start, std::uint32_t options,
                    SubMatchList *subMatches, int *matchStart, int *matchEnd)
{
    const CRegexPattern &re = CachedRegexPattern(pattern, options);
    return re.Find(subject, start, options, RegexText::Detect, subMatches, matchStart, matchEnd);
}

// -1 stands for no options.
CRegex::CRegex(int options) : m_options(options == -1 ? 0u : static_cast<std::uint32_t>(options))
{
}

// The offsets are reset so a failed match leaves 0. The sub-match list changes only on a match, so
// after a failure it still holds the previous groups.
bool CRegex::Match(std::string_view pattern, std::string_view subject)
{
    m_matchStart = 0;
    m_matchEnd = 0;
    return RegexMatch(pattern, subject, m_options, &m_subMatches, &m_matchStart, &m_matchEnd);
}

// Index 0 is the whole match; an index out of range gives an empty string.
std::string CRegex::SubMatch(int n) const
{
    if (n < 0 || n >= static_cast<int>(m_subMatches.size()))
        return std::string();
    return m_subMatches[static_cast<std::size_t>(n)];
}

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Handles "$&" and "$digits" at templ[i] (which is '$'); returns false when it is a plain dollar.
bool expandDollar(std::string_view templ, std::size_t &i, const SubMatchList &subs, std::string &out)
{
    // "$&" inserts the whole match, or nothing when there are no groups.
    if (i + 1 < templ.size() && templ[i + 1] == '&') {
        if (!subs.empty())
            out += subs[0];
        i += 2;
        return true;
    }
    // A dollar not followed by a digit, such as "$x" or a trailing "$", is copied as it is.
    std::size_t j = i + 1;
    if (j >= templ.size() || !isDigit(templ[j]))
        return false;
    std::size_t n = 0;
    bool huge = false;
    // For example, "$12" with three groups gives n = 12, which is out of range: both digits are
    // used up and nothing is inserted. Past 100000, n stops growing, so it cannot overflow.
    for (; j < templ.size() && isDigit(templ[j]); ++j) {
        if (n > 100000)
            huge = true; // the run is consumed either way; no group has such a number
        else
            n = n * 10 + static_cast<std::size_t>(templ[j] - '0');
    }
    if (!huge && n < subs.size())
        out += subs[n];
    i = j;
    return true;
}

} // namespace

// Expands only the dollar forms; backslashes are copied as they are.
std::string CRegex::Expand(std::string_view templ) const
{
    std::string out;
    out.reserve(templ.size());
    for (std::size_t i = 0; i < templ.size();) {
        if (templ[i] == '$' && expandDollar(templ, i, m_subMatches, out))
            continue;
        out += templ[i++];
    }
    return out;
}

// Expands the dollar forms and backslash escapes. "\$" gives a literal dollar, because the dollar
// check runs only on an unescaped '$'.
std::string ExpandReplacement(std::string_view templ, const SubMatchList &subMatches)
{
    std::string out;
    out.reserve(templ.size());
    std::size_t i = 0;
    while (i < templ.size()) {
        char c = templ[i];
        if (c == '$' && expandDollar(templ, i, subMatches, out))
            continue;
        if (c != '\\' || i + 1 >= templ.size()) {
            out += c; // includes a backslash ending the template
            ++i;
            continue;
        }
        char e = templ[i + 1];
        // After "\0" the run is read in octal: "\012" gives byte 10, and a bare "\0" gives a NUL
        // byte.
        const bool octal = e == '0';
        const int base = octal ? 8 : 16;
        auto digit = [&](std::size_t at) {
            if (at >= templ.size())
                return -1;
            const int d = zephyrum::hexDigitValue(templ[at]);
            return d < base ? d : -1;
        };
        // "\x" with no hex digit after it falls through to the letter table and gives 'x'.
        if (octal || (e == 'x' && digit(i + 2) >= 0)) {
            // Every digit of the run belongs to the number; once it passes 255 it is no byte
            // whatever follows, so it stops growing there instead of wrapping to a small value.
            std::size_t j = i + 2;
            int value = 0;
            for (; digit(j) >= 0; ++j)
                value = value > 255 ? value : value * base + digit(j);
            // For example, "\x41" gives byte 0x41. "\x1FF" reaches 511, so only 'x' is written,
            // and the digits "1FF" are then copied on the next passes.
            if (value < 256) {
                out += static_cast<char>(value);
                i = j;
            } else {
                out += e;
                i += 2;
            }
            continue;
        }
        static constexpr std::string_view letters = "abefnrtv";
        static constexpr char controls[] = {0x07, 0x08, 0x1B, 0x0C, 0x0A, 0x0D, 0x09, 0x0B};
        // Each letter maps to the control byte at the same index. Any other character after a
        // backslash stands for itself, so "\\" gives one backslash.
        std::size_t k = letters.find(e);
        out += k != std::string_view::npos ? controls[k] : e;
        i += 2;
    }
    return out;
}

// A backslash goes before each character from the list, so "a.b" becomes "a\.b". The reserve
// covers the case where every character is escaped.
std::string QuoteLiteral(std::string_view text)
{
    static constexpr std::string_view special = "^.*+|?()[]${}\\";
    std::string out;
    out.reserve(text.size() * 2);
    for (char c : text) {
        if (special.find(c) != std::string_view::npos)
            out += '\\';
        out += c;
    }
    return out;
}

// For example, "cat|dog" becomes "\b(?:cat|dog)\b".
std::string WholeWordPattern(std::string_view pattern)
{
    // The group keeps an alternation inside the word boundaries and captures nothing.
    std::string out = "\\b(?:";
    out += pattern;
    out += ")\\b";
    return out;
}

// Detection runs once; the result is kept in m_kind for later calls.
RegexText CRegexSubject::Kind() const
{
    if (m_kind == RegexText::Detect)
        m_kind = IsValidUtf8(m_text) ? RegexText::Utf8 : RegexText::Bytes;
    return m_kind;
}

CRegexSubject::CRegexSubject(const std::vector<std::string> &lines)
    : CRegexSubject(static_cast<int>(lines.size()),
                    [&lines](int n) { return std::string_view(lines[static_cast<std::size_t>(n)]); })
{
}

// A negative line gives 0, and a line past the end gives the text size. A column is clamped to the
// range from 0 to one before the next line's start; with starts 0 and 6, {0, 10} gives 5.
std::size_t CRegexSubject::Offset(RegexPos pos) const
{
    if (pos.line < 0)
        return 0;
    if (pos.line >= LineCount())
        return m_text.size();
    std::size_t start = m_lineStarts[static_cast<std::size_t>(pos.line)];
    std::size_t end = pos.line + 1 < LineCount() ? m_lineStarts[static_cast<std::size_t>(pos.line) + 1] - 1
                                                 : m_text.size();
    // A column past the line's end stands for its line end, one character.
    std::size_t col = static_cast<std::size_t>(std::max(pos.col, 0));
    return std::min(start + col, end);
}

// upper_bound finds the first line start past the offset, and the line before it holds the offset.
// With starts 0 and 6, offset 5 is {0, 5} and offset 6 is {1, 0}. This relies on the first start
// being 0.
RegexPos CRegexSubject::Position(std::size_t offset) const
{
    offset = std::min(offset, m_text.size());
    auto it = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), offset);
    int line = static_cast<int>(it - m_lineStarts.begin()) - 1;
    return RegexPos{line, static_cast<int>(offset - m_lineStarts[static_cast<std::size_t>(line)])};
}

// Multiline is always on. A `to` line of -1 searches to the end of the text; otherwise the text is
// cut at `to`, so no match can run past it.
bool RegexSearchRange(const CRegexSubject &doc, std::string_view pattern, RegexPos from, RegexPos to,
                      bool matchCase, RegexPos &resultStart, RegexPos &resultEnd, SubMatchList *subMatches,
                      RegexResult *result)
{
    std::uint32_t options = PCRE_MULTILINE;
    if (!matchCase)
        options |= PCRE_CASELESS;
    std::string_view text = doc.Text();
    std::size_t start = doc.Offset(from);
    if (to.line != -1) {
        // The end is never before the start.
        std::size_t end = std::max(doc.Offset(to), start);
        // `$` may match at the range's end only when a line end really follows there.
        if (end < text.size() && text[end] != '\n')
            options |= PCRE_NOTEOL;
        text = text.substr(0, end);
    }
    const CRegexPattern &re = CachedRegexPattern(pattern, options);
    // A range end inside a character leaves an incomplete sequence at the cut; the UTF-8 form of the
    // pattern treats it as text no character can match, so nothing goes wrong.
    RegexText kind = doc.Kind();
    int ms = 0, me = 0;
    const RegexResult found = re.Search(text, start, options, kind, subMatches, &ms, &me);
    // The result is reported even on failure, so the caller can tell TooComplex from NoMatch.
    if (result)
        *result = found;
    if (found != RegexResult::Match)
        return false;
    resultStart = doc.Position(static_cast<std::size_t>(ms));
    resultEnd = doc.Position(static_cast<std::size_t>(me));
    return true;
}

// A column equal to the line length is allowed, so an empty match at the end of the line can be
// found.
bool RegexMatchAt(std::string_view line, int column, std::string_view pattern, bool matchCase, int *endColumn)
{
    if (column < 0 || static_cast<std::size_t>(column) > line.size())
        return false;
    // The match is tied to the column by the anchored option; a leading "^" meant the same.
    if (!pattern.empty() && pattern.front() == '^')
        pattern.remove_prefix(1);
    std::uint32_t options = PCRE_MULTILINE | PCRE_ANCHORED;
    if (!matchCase)
        options |= PCRE_CASELESS;
    const CRegexPattern &re = CachedRegexPattern(pattern, options);
    int ms = 0, me = 0;
    // Detect picks the form from this line alone. A match beginning anywhere other than `column`
    // is rejected.
    if (!re.Find(line, static_cast<std::size_t>(column), options, RegexText::Detect, nullptr, &ms, &me) ||
        ms != column)
        return false;
    if (endColumn)
        *endColumn = me;
    return true;
}

} // namespace zephyrum
