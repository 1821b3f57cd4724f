// The export's streaming JSON: texts and numbers read back exactly as written.
#include "tools/vdrexport/JsonWriter.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <charconv>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {
QByteArray written(const std::function<void(JsonWriter&)>& write) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        JsonWriter out(buffer);
        write(out);
    }
    return buffer.data();
}
} // namespace

TEST(JsonWriter, TextsReadBackExactly) {
    const QString texts[] = {
        QString(),
        QStringLiteral("quote \" and backslash \\"),
        QStringLiteral("line\nfeed\r\ttab"),
        QString(QChar(0x01)) + QChar(0x1F) + QChar(0x7F),
        QStringLiteral("未知車牌 (緯,經)=(  25.03396, 121.56446)"),
        QString::fromUtf16(u"\U0001F697 car"),
    };
    for (const QString& text : texts) {
        // Both ways in: as a string, and as UTF-8 bytes already.
        const QByteArray utf8 = text.toUtf8();
        const QByteArray json = written([&](JsonWriter& out) {
            out.beginArray();
            out.value(text);
            out.valueUtf8(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
            out.endArray();
        });
        const QJsonDocument doc = QJsonDocument::fromJson(json);
        ASSERT_TRUE(doc.isArray()) << json.constData();
        EXPECT_EQ(doc.array().at(0).toString(), text);
        EXPECT_EQ(doc.array().at(1).toString(), text);
    }
    // A lone surrogate cannot be written as UTF-8: it becomes the replacement character.
    const QByteArray lone = written([](JsonWriter& out) {
        out.beginArray();
        out.value(QString(QChar(0xD800)));
        out.endArray();
    });
    EXPECT_EQ(QJsonDocument::fromJson(lone).array().at(0).toString(), QString(QChar(0xFFFD)));
}

TEST(JsonWriter, NumbersAndNestingReadBack) {
    const QByteArray json = written([](JsonWriter& out) {
        out.beginObject();
        out.key("int");
        out.value(std::int64_t(-9007199254740991));
        out.key("double");
        out.value(25.033964);
        out.key("third");
        out.value(1.0 / 3.0);
        out.key("flags");
        out.beginArray();
        out.value(true);
        out.value(false);
        out.null();
        out.endArray();
        out.key("deep");
        out.beginArray();
        out.beginArray();
        out.beginArray();
        out.beginObject();
        out.key("k");
        out.beginArray();
        out.endArray();
        out.endObject();
        out.endArray();
        out.endArray();
        out.endArray();
        out.key("empty");
        out.beginObject();
        out.endObject();
        out.endObject();
    });
    QJsonParseError error;
    const QJsonObject o = QJsonDocument::fromJson(json, &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << json.constData();
    EXPECT_EQ(o.value("int").toInteger(), -9007199254740991);
    EXPECT_EQ(o.value("double").toDouble(), 25.033964);
    EXPECT_EQ(o.value("third").toDouble(), 1.0 / 3.0);
    EXPECT_TRUE(json.contains("25.033964")); // the shortest form, not 25.033963999999999
    EXPECT_EQ(o.value("flags").toArray(), QJsonArray({true, false, QJsonValue::Null}));
    EXPECT_EQ(o.value("deep").toArray()[0].toArray()[0].toArray()[0].toObject().value("k").toArray().size(),
              0);
    EXPECT_TRUE(o.value("empty").toObject().isEmpty());
}

TEST(JsonWriter, AFailedDeviceIsReported) {
    QBuffer closed; // never opened: every write fails
    JsonWriter out(closed);
    out.beginArray();
    out.value(QStringLiteral("x"));
    out.endArray();
    EXPECT_FALSE(out.flush());
    EXPECT_FALSE(out.ok());
}

// Every number is written as the shortest text that reads back as the same
// double, also when many numbers pass through the writer's cache of number
// texts (whole millionths, positions as the decoders compute them, any double).
TEST(JsonWriter, NumbersAreTheShortestTextThatReadsBack) {
    std::vector<double> numbers = {25.015,       -121.5,   1.0, -1.0, 9999.999999, 10000.0,    10000.5,
                                   9999.9999995, 0.999999, 0.5, 1e-6, 123.456789,  121.564461, 100.0,
                                   1000.0,       -0.0,     0.0, 1e21, 1.0000001,   2.0000005,  0.1 + 0.2};
    std::mt19937_64 random(17);
    std::uniform_int_distribution<long long> micro(-20'000'000'000LL, 20'000'000'000LL);
    std::uniform_real_distribution<double> any(-20000.0, 20000.0);
    for (int i = 0; i < 20000; ++i) {
        numbers.push_back(static_cast<double>(micro(random)) / 1e6);
        numbers.push_back(any(random));
    }
    const QByteArray json = written([&](JsonWriter& out) {
        out.beginArray();
        for (double d : numbers)
            out.value(d);
        out.endArray();
    });
    const QList<QByteArray> texts = json.trimmed().mid(1, json.trimmed().size() - 2).split(',');
    ASSERT_EQ(texts.size(), static_cast<qsizetype>(numbers.size()));
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        char expected[32];
        const auto end = std::to_chars(expected, expected + sizeof expected, numbers[i]).ptr;
        ASSERT_EQ(texts[static_cast<qsizetype>(i)].trimmed().toStdString(), std::string(expected, end))
            << numbers[i];
    }
}

namespace {
// Element i of the list: a short array, every fifth holding a text of 100 kB
// (a piece that holds it goes to the device on its own).
void element(JsonWriter& out, int i) {
    out.beginArray();
    out.value(i);
    out.value(i % 5 == 4 ? QString(100000, QLatin1Char('x')) : QStringLiteral("元素 %1").arg(i));
    out.endArray();
}

// Elements from .. to - 1, written in place or in one piece.
struct Group {
    int from, to;
    bool piece;
};

// {"a": 1, "deep": {"b": []}, "list": [elements], "z": true}, the first two
// members in place or as a piece, the elements by groups.
QByteArray pieceDocument(bool headAsPiece, const std::vector<Group>& groups) {
    return written([&](JsonWriter& out) {
        auto head = [](JsonWriter& w) {
            w.key("a");
            w.value(1);
            w.key("deep");
            w.beginObject();
            w.key("b");
            w.beginArray();
            w.endArray();
            w.endObject();
        };
        out.beginObject();
        if (headAsPiece) {
            const auto piece = JsonWriter::Piece(out.depth());
            head(*piece);
            out.appendPiece(*piece);
        } else {
            head(out);
        }
        out.key("list");
        out.beginArray();
        const auto piece = JsonWriter::Piece(out.depth()); // reused, as the export's threads do
        for (const Group& g : groups) {
            JsonWriter& into = g.piece ? *piece : out;
            for (int i = g.from; i < g.to; ++i)
                element(into, i);
            if (g.piece) out.appendPiece(*piece);
        }
        out.endArray();
        out.key("z");
        out.value(true);
        out.endObject();
    });
}
} // namespace

// Members and elements made in pieces and added in order give the text
// written in place: pieces first, last and between values written in place,
// empty pieces anywhere, and pieces large enough to bypass the buffer.
TEST(JsonWriter, PiecesGiveTheTextWrittenInPlace) {
    const QByteArray inPlace = pieceDocument(false, {{0, 10, false}});
    ASSERT_TRUE(QJsonDocument::fromJson(inPlace).isObject());
    struct Case {
        const char* name;
        bool headAsPiece;
        std::vector<Group> groups;
    };
    const Case cases[] = {
        {"all in one piece", true, {{0, 10, true}}},
        {"a piece first", false, {{0, 3, true}, {3, 10, false}}},
        {"a piece last", false, {{0, 7, false}, {7, 10, true}}},
        {"empty pieces first and between", true, {{0, 0, true}, {0, 4, true}, {4, 4, true}, {4, 10, true}}},
        {"one element a piece",
         false,
         {{0, 1, true},
          {1, 2, true},
          {2, 3, false},
          {3, 4, true},
          {4, 5, true},
          {5, 6, false},
          {6, 7, true},
          {7, 8, true},
          {8, 9, true},
          {9, 10, true}}},
        {"an empty list of pieces", true, {{0, 0, true}}},
    };
    for (const Case& c : cases) {
        const bool empty = c.groups.size() == 1 && c.groups[0].to == 0;
        const QByteArray expected = empty ? pieceDocument(false, {}) : inPlace;
        EXPECT_EQ(pieceDocument(c.headAsPiece, c.groups), expected) << c.name;
    }
}

// A long run of short arrays deep in the document (a record's speed samples)
// reaches the device as it is written, not at the end of the run.
TEST(JsonWriter, DeepArraysReachTheDeviceAsTheyAreWritten) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    JsonWriter out(buffer);
    out.beginObject();
    out.key("speed");
    out.beginObject();
    out.key("samples");
    out.beginArray();
    for (int minute = 0; minute < 20000; ++minute) {
        out.beginArray();
        for (int i = 0; i < 120; ++i)
            out.value(i);
        out.endArray();
    }
    EXPECT_GT(buffer.size(), 0); // the run is still open: only the flushes have written
    out.endArray();
    out.endObject();
    out.endObject();
    EXPECT_TRUE(out.flush());
    const QJsonObject speed = QJsonDocument::fromJson(buffer.data()).object().value("speed").toObject();
    EXPECT_EQ(speed.value("samples").toArray().size(), 20000);
}
