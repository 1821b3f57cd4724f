#pragma once
// A JSON document written as it is produced, so that a record's millions of
// detail lines never sit in memory as one text. Output is UTF-8; members and
// array elements of the outer levels go on lines of their own, deeper levels
// stay on one line.
//
// A document can be written in pieces on other threads: a piece writer
// stands at a place in the document (the members of an object or the
// elements of an array at some depth), collects what is written there in
// memory, and is added to the document at that place (appendPiece); the text
// is the same as if it had been written there directly.
#include <QByteArray>
#include <QString>
#include <QStringView>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QIODevice;

class JsonWriter {
  public:
    // Writes to the device, which must be open for writing.
    explicit JsonWriter(QIODevice& out);
    ~JsonWriter();
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    // A writer of a piece, kept in memory: members or elements of the object
    // or array open at the given depth (1: the document's outer value).
    static std::unique_ptr<JsonWriter> Piece(std::size_t depth);
    // Empties a piece for another at the given depth.
    void restartPiece(std::size_t depth);
    // The number of objects and arrays open here.
    std::size_t depth() const { return mLevels.size(); }
    // Adds a piece made for the depth open here, after what was written here
    // before; the piece is left empty.
    void appendPiece(JsonWriter& piece);

    void beginObject();
    void endObject();
    void beginArray() {
        beforeValue();
        put('[');
        mLevels.push_back(Frame{true});
    }
    void endArray() {
        if (mLevels.size() > kLineDepth) { // inner levels end on their line
            mLevels.pop_back();
            put(']');
            maybeFlush();
        } else {
            endOuterArray();
        }
    }
    // The name of the next member of the object being written.
    void key(QStringView name);
    void key(const char* latin1Name);

    void value(QStringView text);
    void value(const QString& text) { value(QStringView(text)); }
    void value(const char* latin1Text);
    // A text already in UTF-8 (well formed), written without converting it.
    void valueUtf8(std::string_view text);
    void value(bool b) {
        beforeValue();
        b ? put("true") : put("false");
    }
    void value(int n) { value(static_cast<std::int64_t>(n)); }
    void value(std::int64_t n);
    // A number in its shortest form that reads back as the same double.
    void value(double d);
    // What value(d) writes for d (null when d is not finite), into out; its
    // length. For a number written many times, found once.
    static std::size_t NumberText(double d, char (&out)[24]);
    // A text from NumberText, written as value(d) would.
    void numberText(const char (&text)[24], std::size_t length) {
        beforeValue();
        std::memcpy(room(sizeof text), text, sizeof text);
        mSize += std::min(length, sizeof text);
    }
    void null();

    // Writes what is buffered; false once any write to the device failed.
    bool flush();
    bool ok() const { return mOk; }

  private:
    // An open object or array.
    struct Frame {
        bool first; // nothing written in it yet
    };
    // The text of a recently written number, by its bits: a record's
    // coordinates come up several times (markers, routes), and the shortest
    // form of a double is costly to find.
    struct CachedNumber {
        std::uint64_t bits = 0;
        std::uint8_t length = 0; // 0: empty
        char text[24];           // the longest shortest form, "-2.2250738585072014e-308"
    };
    static constexpr int kNumberTextBits = 14;
    // Levels up to this depth put each member or element on its own line.
    static constexpr std::size_t kLineDepth = 3;
    // A writer on a device writes its buffer out once it holds this much.
    static constexpr std::size_t kFlushBytes = 1 << 20;
    static constexpr std::size_t kNumberTexts = std::size_t{1} << kNumberTextBits;

    // A piece writer at the given depth of arrays.
    explicit JsonWriter(std::size_t depth);

    // Room for n more bytes at the end of the buffer.
    char* room(std::size_t n) {
        if (mCapacity - mSize < n) grow(n);
        return mData.get() + mSize;
    }
    void put(char c) { *room(1) = c, ++mSize; }
    template <std::size_t N> void put(const char (&s)[N]) {
        std::memcpy(room(N - 1), s, N - 1);
        mSize += N - 1;
    }
    void put(std::string_view s);
    void grow(std::size_t n);
    void beforeValue() {
        if (mAfterKey) {
            mAfterKey = false;
            return;
        }
        if (mLevels.empty()) return;
        Frame& frame = mLevels.back();
        if (!frame.first) put(',');
        frame.first = false;
        if (mLevels.size() <= kLineDepth) newline();
    }
    void newline();
    void endOuterArray();
    void string(QStringView text);
    void latin1String(std::string_view text);
    static char* escapeAscii(char* at, char32_t c);
    void maybeFlush() {
        if (mOut && mSize >= kFlushBytes) flush();
    }

    QIODevice* mOut = nullptr; // none for a piece
    std::unique_ptr<char[]> mData;
    std::size_t mSize = 0;
    std::size_t mCapacity = 0;
    std::vector<Frame> mLevels;
    std::unique_ptr<std::array<CachedNumber, kNumberTexts>> mNumbers;
    bool mAfterKey = false;
    bool mOk = true;
};
