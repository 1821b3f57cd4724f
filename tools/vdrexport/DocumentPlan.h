#pragma once
// The export document as steps in document order: brackets and keys written
// where they stand, and pieces (members of an object or elements of an array)
// that may be made on other threads, each into memory, and are added in
// order. Written without threads, every piece is written in place; the text
// is the same either way.
#include "tools/vdrexport/JsonWriter.h"

#include <cstddef>
#include <functional>
#include <vector>

class DocumentPlan {
  public:
    using Write = std::function<void(JsonWriter&)>;

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // The name of the next member; its value follows as an object or array.
    void key(const char* latin1Name);
    // A piece at this place: members of the object open here, or elements of
    // the array open here. It runs after the plan is made, on any thread, and
    // must only read what outlives the writing.
    void piece(Write write);

    // How far pieces are made ahead of the one being added: what sits in
    // memory at once is at most this many pieces.
    static constexpr std::size_t kPiecesAhead = 8;

    // Writes the plan, its pieces made by `threads` threads besides this one
    // (0: every piece written here, in turn). False when the output failed.
    bool writeTo(JsonWriter& out, int threads) const;

  private:
    enum class Kind { BeginObject, EndObject, BeginArray, EndArray, Key, Piece };
    struct Step {
        Kind kind;
        std::size_t depth = 0; // of a piece: the objects and arrays open around it
        const char* name = nullptr;
        Write write;
    };

    void writeInPlace(JsonWriter& out, const Step& step) const;
    bool writeWithThreads(JsonWriter& out, int threads) const;

    std::vector<Step> mSteps;
    std::size_t mDepth = 0;
};
