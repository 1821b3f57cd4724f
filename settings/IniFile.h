#pragma once
// A small INI file reader and writer. Section and key lookup ignore the case of
// ASCII letters. Writing one key keeps every other line (sections, keys,
// comments, blank lines, even damaged or binary lines) exactly as it was. Lines
// may end in CR LF, LF or a lone CR (each line keeps its own end; new lines take
// the file's); a UTF-8 byte-order mark at the start is skipped and kept.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>

class IniFile {
  public:
    // Reads the file; a missing or unreadable file gives an empty document.
    bool load(const QString& path);
    // Writes the document whole through a temporary file renamed into place (or
    // straight into the file when only the file, not its folder, may be written).
    bool save(const QString& path) const;

    void setText(const QByteArray& bytes);
    QByteArray text() const;

    std::optional<QByteArray> value(QByteArrayView section, QByteArrayView key) const;
    void setValue(QByteArrayView section, QByteArrayView key, QByteArrayView value);
    // Removes every occurrence of the key in every section of that name; true
    // when one was there.
    bool remove(QByteArrayView section, QByteArrayView key);

  private:
    static std::optional<QByteArray> sectionName(const QByteArray& raw);
    static std::optional<std::pair<QByteArray, QByteArray>> keyValue(const QByteArray& raw);
    // Index range [begin, end) of the section's body lines; begin < 0 when absent.
    std::pair<qsizetype, qsizetype> findSection(QByteArrayView section) const;

    void insertLine(qsizetype at, const QByteArray& line);

    QList<QByteArray> mLines;
    QList<QByteArray> mEnds; // each line's own end; empty for a last line without one
    QByteArray mEol = "\r\n";
    bool mBom = false;
};
