#include "tools/vdrexport/JsonWriter.h"

#include <QIODevice>
#include <charconv>
#include <cmath>

namespace {
// Levels up to this depth put each member or element on its own line.
constexpr std::size_t kLineDepth = 3;
constexpr std::size_t kFlushBytes = 1 << 20;
} // namespace

JsonWriter::JsonWriter(QIODevice& out) : mOut(out) { mBuffer.reserve(kFlushBytes + 4096); }

JsonWriter::~JsonWriter() { flush(); }

void JsonWriter::newline() {
    mBuffer += '\n';
    mBuffer.append(2 * mLevels.size(), ' ');
}

void JsonWriter::beforeValue() {
    if (mAfterKey) {
        mAfterKey = false;
        return;
    }
    if (mLevels.empty()) return;
    if (!mFirst.back()) mBuffer += ',';
    mFirst.back() = false;
    if (mLevels.size() <= kLineDepth) newline();
}

void JsonWriter::beginObject() {
    beforeValue();
    mBuffer += '{';
    mLevels.push_back(Level::Object);
    mFirst.push_back(true);
}

void JsonWriter::endObject() {
    const bool empty = mFirst.back();
    mLevels.pop_back();
    mFirst.pop_back();
    if (!empty && mLevels.size() < kLineDepth) newline();
    mBuffer += '}';
    if (mLevels.empty()) mBuffer += '\n';
    maybeFlush();
}

void JsonWriter::beginArray() {
    beforeValue();
    mBuffer += '[';
    mLevels.push_back(Level::Array);
    mFirst.push_back(true);
}

void JsonWriter::endArray() {
    const bool empty = mFirst.back();
    mLevels.pop_back();
    mFirst.pop_back();
    if (!empty && mLevels.size() < kLineDepth) newline();
    mBuffer += ']';
    maybeFlush();
}

void JsonWriter::key(QStringView name) {
    beforeValue();
    string(name);
    mBuffer += ": ";
    mAfterKey = true;
}

void JsonWriter::key(const char* latin1Name) { key(QString::fromLatin1(latin1Name)); }

void JsonWriter::value(QStringView text) {
    beforeValue();
    string(text);
    maybeFlush();
}

void JsonWriter::value(const char* latin1Text) { value(QString::fromLatin1(latin1Text)); }

void JsonWriter::value(bool b) {
    beforeValue();
    mBuffer += b ? "true" : "false";
}

void JsonWriter::value(std::int64_t n) {
    beforeValue();
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    mBuffer.append(digits, end);
}

void JsonWriter::value(double d) {
    if (!std::isfinite(d)) {
        null();
        return;
    }
    beforeValue();
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, d).ptr;
    mBuffer.append(digits, end);
}

void JsonWriter::null() {
    beforeValue();
    mBuffer += "null";
}

void JsonWriter::string(QStringView text) {
    mBuffer += '"';
    const char16_t* p = text.utf16();
    const char16_t* const e = p + text.size();
    while (p < e) {
        char32_t c = *p++;
        if (c >= 0xD800 && c < 0xDC00 && p < e && *p >= 0xDC00 && *p < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (*p++ - 0xDC00);
        else if (c >= 0xD800 && c < 0xE000)
            c = 0xFFFD; // a lone surrogate
        if (c < 0x80) {
            switch (c) {
            case '"':
                mBuffer += "\\\"";
                break;
            case '\\':
                mBuffer += "\\\\";
                break;
            case '\n':
                mBuffer += "\\n";
                break;
            case '\r':
                mBuffer += "\\r";
                break;
            case '\t':
                mBuffer += "\\t";
                break;
            default:
                if (c < 0x20) {
                    static const char hex[] = "0123456789abcdef";
                    mBuffer += "\\u00";
                    mBuffer += hex[c >> 4];
                    mBuffer += hex[c & 15];
                } else {
                    mBuffer += static_cast<char>(c);
                }
            }
        } else if (c < 0x800) {
            mBuffer += static_cast<char>(0xC0 | (c >> 6));
            mBuffer += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            mBuffer += static_cast<char>(0xE0 | (c >> 12));
            mBuffer += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            mBuffer += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            mBuffer += static_cast<char>(0xF0 | (c >> 18));
            mBuffer += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            mBuffer += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            mBuffer += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    mBuffer += '"';
}

void JsonWriter::maybeFlush() {
    if (mBuffer.size() >= kFlushBytes) flush();
}

bool JsonWriter::flush() {
    if (!mBuffer.empty() && mOk) {
        const qint64 n = mOut.write(mBuffer.data(), static_cast<qint64>(mBuffer.size()));
        mOk = n == static_cast<qint64>(mBuffer.size());
    }
    mBuffer.clear();
    return mOk;
}
