/*
 * Records the export document as a flat list of steps, then replays them either on this thread
 * alone or with maker threads that write pieces into their own in-memory writers held in a ring of
 * kPiecesAhead slots. Brackets and keys are always written by the calling thread. Pieces are
 * appended in plan order, whichever thread made them. mDepth counts the open brackets while the
 * plan is built, so each piece carries its nesting to the writer that makes it.
 */
#include "tools/vdrexport/DocumentPlan.h"

#include <cassert>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

void DocumentPlan::beginObject() {
    mSteps.push_back(Step{Kind::BeginObject, 0, nullptr, {}});
    ++mDepth;
}

void DocumentPlan::endObject() {
    assert(mDepth > 0);
    mSteps.push_back(Step{Kind::EndObject, 0, nullptr, {}});
    --mDepth;
}

void DocumentPlan::beginArray() {
    mSteps.push_back(Step{Kind::BeginArray, 0, nullptr, {}});
    ++mDepth;
}

void DocumentPlan::endArray() {
    assert(mDepth > 0);
    mSteps.push_back(Step{Kind::EndArray, 0, nullptr, {}});
    --mDepth;
}

void DocumentPlan::key(const char* latin1Name) {
    mSteps.push_back(Step{Kind::Key, 0, latin1Name, {}});
}

void DocumentPlan::piece(Write write) {
    assert(mDepth > 0);
    // Only pieces keep the depth; JsonWriter::Piece or restartPiece receives it when the piece is
    // made away from the output.
    mSteps.push_back(Step{Kind::Piece, mDepth, nullptr, std::move(write)});
}

void DocumentPlan::writeInPlace(JsonWriter& out, const Step& step) const {
    switch (step.kind) {
    case Kind::BeginObject:
        out.beginObject();
        break;
    case Kind::EndObject:
        out.endObject();
        break;
    case Kind::BeginArray:
        out.beginArray();
        break;
    case Kind::EndArray:
        out.endArray();
        break;
    case Kind::Key:
        out.key(step.name);
        break;
    case Kind::Piece:
        step.write(out);
        break;
    }
}

bool DocumentPlan::writeTo(JsonWriter& out, int threads) const {
    if (threads > 0) return writeWithThreads(out, threads);
    for (const Step& step : mSteps)
        writeInPlace(out, step);
    return out.flush();
}

bool DocumentPlan::writeWithThreads(JsonWriter& out, int threads) const {
    std::vector<const Step*> pieces;
    for (const Step& step : mSteps)
        if (step.kind == Kind::Piece) pieces.push_back(&step);

    // Piece p is made in slot p mod kPiecesAhead, once the piece
    // kPiecesAhead before it has been added and its slot emptied.
    struct Slot {
        std::unique_ptr<JsonWriter> writer;
        bool ready = false;
    };
    std::vector<Slot> ring(kPiecesAhead);
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t nextToMake = 0;
    std::size_t added = 0;
    bool stop = false;

    auto make = [&] {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [&] {
                // A maker may start piece p only while p < added + kPiecesAhead, which guarantees
                // that slot p mod kPiecesAhead has been emptied; for example, with 8 slots and 3
                // pieces added, pieces up to 10 may be made.
                return stop || nextToMake >= pieces.size() || nextToMake < added + kPiecesAhead;
            });
            if (stop || nextToMake >= pieces.size()) return;
            const std::size_t p = nextToMake++;
            Slot& slot = ring[p % kPiecesAhead];
            // The lock is dropped while the piece is written so that makers work side by side; the
            // slot belongs to this maker alone until ready is set.
            lock.unlock();
            const Step& step = *pieces[p];
            // A slot's writer is reused for later pieces instead of being made anew.
            if (slot.writer)
                slot.writer->restartPiece(step.depth);
            else
                slot.writer = JsonWriter::Piece(step.depth);
            step.write(*slot.writer);
            lock.lock();
            slot.ready = true;
            changed.notify_all();
        }
    };
    std::vector<std::thread> makers;
    for (int i = 0; i < threads; ++i)
        makers.emplace_back(make);

    std::size_t p = 0;
    for (const Step& step : mSteps) {
        // Once the output fails the remaining steps are skipped, but the makers are still stopped
        // and joined below.
        if (!out.ok()) break;
        if (step.kind != Kind::Piece) {
            writeInPlace(out, step);
            continue;
        }
        Slot& slot = ring[p % kPiecesAhead];
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return slot.ready; });
        }
        out.appendPiece(*slot.writer);
        std::lock_guard lock(mutex);
        slot.ready = false;
        // Setting added under the lock and notifying frees this slot for piece p + kPiecesAhead.
        added = ++p;
        changed.notify_all();
    }
    {
        std::lock_guard lock(mutex);
        // Lets makers that are waiting for a free slot return when the writing broke off early.
        stop = true;
        changed.notify_all();
    }
    for (std::thread& t : makers)
        t.join();
    return out.flush();
}
