#include "tools/vdrexport/JsonWriter.h"

#include <QIODevice>
#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {
// True when one of the eight bytes at p is a control character, a quote or a
// backslash (bytes of 80H and above never are).
bool needsEscape8(const char* p) {
    std::uint64_t x;
    std::memcpy(&x, p, sizeof x);
    constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    auto zeroByte = [](std::uint64_t v) { return (v - ones) & ~v & highs; };
    const std::uint64_t below20 = (x - ones * 0x20) & ~x & highs;
    return (below20 | zeroByte(x ^ (ones * '"')) | zeroByte(x ^ (ones * '\\'))) != 0;
}

bool plainAscii(char32_t c) {
    return c >= 0x20 && c < 0x80 && c != '"' && c != '\\';
}

// The longest text one UTF-16 unit or one byte can become: a control
// character written "\u00XX".
constexpr std::size_t kLongestEscape = 6;

// What a piece's buffer starts with; it grows as the piece needs.
constexpr std::size_t kPieceBytes = 64 << 10;
} // namespace

JsonWriter::JsonWriter(QIODevice& out)
    : mOut(&out), mData(new char[kFlushBytes + 4096]), mCapacity(kFlushBytes + 4096),
      mNumbers(std::make_unique<std::array<CachedNumber, kNumberTexts>>()) {}

JsonWriter::JsonWriter(std::size_t depth)
    : mData(new char[kPieceBytes]), mCapacity(kPieceBytes),
      mNumbers(std::make_unique<std::array<CachedNumber, kNumberTexts>>()) {
    restartPiece(depth);
}

JsonWriter::~JsonWriter() {
    flush();
}

std::unique_ptr<JsonWriter> JsonWriter::Piece(std::size_t depth) {
    return std::unique_ptr<JsonWriter>(new JsonWriter(depth));
}

void JsonWriter::restartPiece(std::size_t depth) {
    assert(!mOut && depth > 0);
    mSize = 0;
    mLevels.assign(depth, Frame{true});
    mAfterKey = false;
}

void JsonWriter::appendPiece(JsonWriter& piece) {
    // A piece stands where a member or an element goes, never after a key.
    assert(!piece.mOut && piece.mLevels.size() == mLevels.size() && !mAfterKey && !piece.mAfterKey);
    if (piece.mSize > 0) {
        // The piece began as if its first element were the array's first.
        Frame& frame = mLevels.back();
        if (!frame.first) put(',');
        frame.first = false;
        if (mOut && piece.mSize >= kPieceBytes) {
            // A large piece goes to the device as it stands, not through the buffer.
            flush();
            if (mOk)
                mOk = mOut->write(piece.mData.get(), static_cast<qint64>(piece.mSize)) ==
                      static_cast<qint64>(piece.mSize);
        } else {
            put(std::string_view(piece.mData.get(), piece.mSize));
        }
    }
    piece.restartPiece(mLevels.size());
    maybeFlush();
}

void JsonWriter::grow(std::size_t n) {
    const std::size_t capacity = std::max(mCapacity * 2, mSize + n);
    std::unique_ptr<char[]> data(new char[capacity]);
    std::memcpy(data.get(), mData.get(), mSize);
    mData = std::move(data);
    mCapacity = capacity;
}

void JsonWriter::put(std::string_view s) {
    std::memcpy(room(s.size()), s.data(), s.size());
    mSize += s.size();
}

void JsonWriter::newline() {
    const std::size_t indent = 2 * mLevels.size();
    char* at = room(1 + indent);
    *at = '\n';
    std::memset(at + 1, ' ', indent);
    mSize += 1 + indent;
}

void JsonWriter::beginObject() {
    beforeValue();
    put('{');
    mLevels.push_back(Frame{true});
}

void JsonWriter::endObject() {
    const bool empty = mLevels.back().first;
    mLevels.pop_back();
    if (!empty && mLevels.size() < kLineDepth) newline();
    put('}');
    if (mLevels.empty()) put('\n');
    maybeFlush();
}

void JsonWriter::endOuterArray() {
    const bool empty = mLevels.back().first;
    mLevels.pop_back();
    if (!empty && mLevels.size() < kLineDepth) newline();
    put(']');
    maybeFlush();
}

void JsonWriter::key(QStringView name) {
    beforeValue();
    string(name);
    put(": ");
    mAfterKey = true;
}

void JsonWriter::key(const char* latin1Name) {
    beforeValue();
    latin1String(latin1Name);
    put(": ");
    mAfterKey = true;
}

void JsonWriter::value(QStringView text) {
    beforeValue();
    string(text);
    maybeFlush();
}

void JsonWriter::value(const char* latin1Text) {
    beforeValue();
    latin1String(latin1Text);
    maybeFlush();
}

void JsonWriter::valueUtf8(std::string_view text) {
    beforeValue();
    char* const begin = room(2 + kLongestEscape * text.size());
    char* at = begin;
    *at++ = '"';
    // Runs of bytes that need no escape go in at once; eight bytes are
    // checked at a time while none of them needs one.
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        while (i + 8 <= text.size() && !needsEscape8(text.data() + i))
            i += 8;
        if (i >= text.size()) break;
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80 || plainAscii(c)) continue;
        std::memcpy(at, text.data() + run, i - run);
        at = escapeAscii(at + (i - run), c);
        run = i + 1;
    }
    std::memcpy(at, text.data() + run, text.size() - run);
    at += text.size() - run;
    *at++ = '"';
    mSize += static_cast<std::size_t>(at - begin);
    maybeFlush();
}

char* JsonWriter::escapeAscii(char* at, char32_t c) {
    auto two = [at](char second) {
        at[0] = '\\';
        at[1] = second;
        return at + 2;
    };
    switch (c) {
    case '"':
        return two('"');
    case '\\':
        return two('\\');
    case '\n':
        return two('n');
    case '\r':
        return two('r');
    case '\t':
        return two('t');
    default:
        if (c < 0x20) {
            static const char hex[] = "0123456789abcdef";
            std::memcpy(at, "\\u00", 4);
            at[4] = hex[c >> 4];
            at[5] = hex[c & 15];
            return at + 6;
        }
        *at = static_cast<char>(c);
        return at + 1;
    }
}

void JsonWriter::value(std::int64_t n) {
    beforeValue();
    char* at = room(24);
    mSize += static_cast<std::size_t>(std::to_chars(at, at + 24, n).ptr - at);
}

void JsonWriter::value(double d) {
    if (!std::isfinite(d)) {
        null();
        return;
    }
    beforeValue();
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    CachedNumber& slot = (*mNumbers)[(bits * 0x9E3779B97F4A7C15ull) >> (64 - kNumberTextBits)];
    if (slot.length == 0 || slot.bits != bits) {
        const auto end = std::to_chars(slot.text, slot.text + sizeof slot.text, d).ptr;
        slot.bits = bits;
        slot.length = static_cast<std::uint8_t>(end - slot.text);
    }
    // The whole slot is copied (a fixed size copies fastest); only its text counts.
    std::memcpy(room(sizeof slot.text), slot.text, sizeof slot.text);
    mSize += slot.length;
}

std::size_t JsonWriter::NumberText(double d, char (&out)[24]) {
    if (!std::isfinite(d)) {
        std::memcpy(out, "null", 4);
        return 4;
    }
    return static_cast<std::size_t>(std::to_chars(out, out + sizeof out, d).ptr - out);
}

void JsonWriter::null() {
    beforeValue();
    put("null");
}

void JsonWriter::string(QStringView text) {
    // A unit becomes at most three bytes, or six as an escape; a pair of
    // surrogates becomes four.
    char* const begin = room(2 + kLongestEscape * static_cast<std::size_t>(text.size()));
    char* at = begin;
    *at++ = '"';
    const char16_t* p = text.utf16();
    const char16_t* const e = p + text.size();
    while (p < e) {
        char32_t c = *p++;
        if (plainAscii(c)) {
            *at++ = static_cast<char>(c);
            continue;
        }
        if (c >= 0xD800 && c < 0xDC00 && p < e && *p >= 0xDC00 && *p < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (*p++ - 0xDC00);
        else if (c >= 0xD800 && c < 0xE000)
            c = 0xFFFD; // a lone surrogate
        if (c < 0x80) {
            at = escapeAscii(at, c);
        } else if (c < 0x800) {
            *at++ = static_cast<char>(0xC0 | (c >> 6));
            *at++ = static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            *at++ = static_cast<char>(0xE0 | (c >> 12));
            *at++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *at++ = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            *at++ = static_cast<char>(0xF0 | (c >> 18));
            *at++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            *at++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *at++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    *at++ = '"';
    mSize += static_cast<std::size_t>(at - begin);
}

void JsonWriter::latin1String(std::string_view text) {
    char* const begin = room(2 + kLongestEscape * text.size());
    char* at = begin;
    *at++ = '"';
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (plainAscii(c)) {
            *at++ = static_cast<char>(c);
        } else if (c < 0x80) {
            at = escapeAscii(at, c);
        } else {
            *at++ = static_cast<char>(0xC0 | (c >> 6));
            *at++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    *at++ = '"';
    mSize += static_cast<std::size_t>(at - begin);
}

bool JsonWriter::flush() {
    if (!mOut) return mOk;
    if (mSize > 0 && mOk) {
        const qint64 n = mOut->write(mData.get(), static_cast<qint64>(mSize));
        mOk = n == static_cast<qint64>(mSize);
    }
    mSize = 0;
    return mOk;
}
