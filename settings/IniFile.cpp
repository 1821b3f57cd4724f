#include "settings/IniFile.h"

#include <QFile>
#include <QSaveFile>

namespace {
constexpr QByteArrayView kUtf8Bom("\xEF\xBB\xBF");

bool sameName(QByteArrayView a, QByteArrayView b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
} // namespace

bool IniFile::load(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        setText({});
        return false;
    }
    setText(f.readAll());
    return true;
}

void IniFile::setText(const QByteArray& input) {
    mLines.clear();
    mEnds.clear();
    mBom = input.startsWith(kUtf8Bom);
    const QByteArrayView bytes = QByteArrayView(input).sliced(mBom ? kUtf8Bom.size() : 0);
    if (bytes.contains("\r\n"))
        mEol = "\r\n";
    else if (bytes.contains('\n'))
        mEol = "\n";
    else if (bytes.contains('\r'))
        mEol = "\r";
    else
        mEol = "\r\n";
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = start;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        mLines.append(bytes.sliced(start, end - start).toByteArray());
        qsizetype next = end;
        if (next < bytes.size() && bytes[next] == '\r') ++next;
        if (next < bytes.size() && bytes[next] == '\n' && (next == end || bytes[end] == '\r')) ++next;
        mEnds.append(bytes.sliced(end, next - end).toByteArray());
        start = next;
    }
}

QByteArray IniFile::text() const {
    QByteArray out = mBom ? kUtf8Bom.toByteArray() : QByteArray();
    for (qsizetype i = 0; i < mLines.size(); ++i) {
        out += mLines[i];
        // A line that was last without an end and has been followed since gets one.
        out += mEnds[i].isEmpty() && i + 1 < mLines.size() ? mEol : mEnds[i];
    }
    return out;
}

void IniFile::insertLine(qsizetype at, const QByteArray& line) {
    mLines.insert(at, line);
    mEnds.insert(at, mEol);
}

bool IniFile::save(const QString& path) const {
    QSaveFile f(path);
    f.setDirectWriteFallback(true);
    if (!f.open(QIODevice::WriteOnly)) return false;
    const QByteArray bytes = text();
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

std::optional<QByteArray> IniFile::sectionName(const QByteArray& raw) {
    const QByteArray t = raw.trimmed();
    if (t.size() < 2 || t.front() != '[') return std::nullopt;
    const qsizetype close = t.indexOf(']');
    if (close < 0) return std::nullopt;
    return t.mid(1, close - 1).trimmed();
}

std::optional<std::pair<QByteArray, QByteArray>> IniFile::keyValue(const QByteArray& raw) {
    const QByteArray t = raw.trimmed();
    if (t.isEmpty() || t.front() == ';' || t.front() == '#' || t.front() == '[') return std::nullopt;
    const qsizetype eq = t.indexOf('=');
    if (eq <= 0) return std::nullopt;
    return std::make_pair(t.left(eq).trimmed(), t.mid(eq + 1).trimmed());
}

std::pair<qsizetype, qsizetype> IniFile::findSection(QByteArrayView section) const {
    for (qsizetype i = 0; i < mLines.size(); ++i) {
        const auto name = sectionName(mLines[i]);
        if (!name || !sameName(*name, section)) continue;
        qsizetype end = i + 1;
        while (end < mLines.size() && !sectionName(mLines[end]))
            ++end;
        return {i + 1, end};
    }
    return {-1, -1};
}

std::optional<QByteArray> IniFile::value(QByteArrayView section, QByteArrayView key) const {
    const auto [begin, end] = findSection(section);
    if (begin < 0) return std::nullopt;
    for (qsizetype i = begin; i < end; ++i) {
        const auto kv = keyValue(mLines[i]);
        if (kv && sameName(kv->first, key)) return kv->second;
    }
    return std::nullopt;
}

void IniFile::setValue(QByteArrayView section, QByteArrayView key, QByteArrayView value) {
    QByteArray line = key.toByteArray() + '=' + value.toByteArray();
    auto [begin, end] = findSection(section);
    if (begin < 0) {
        if (!mLines.isEmpty() && !mLines.back().trimmed().isEmpty()) insertLine(mLines.size(), QByteArray());
        insertLine(mLines.size(), '[' + section.toByteArray() + ']');
        insertLine(mLines.size(), line);
        return;
    }
    for (qsizetype i = begin; i < end; ++i) {
        const auto kv = keyValue(mLines[i]);
        if (kv && sameName(kv->first, key)) {
            mLines[i] = kv->first + '=' + value.toByteArray();
            return;
        }
    }
    // Append after the section's last non-blank line.
    qsizetype at = end;
    while (at > begin && mLines[at - 1].trimmed().isEmpty())
        --at;
    insertLine(at, line);
}

bool IniFile::remove(QByteArrayView section, QByteArrayView key) {
    bool removed = false;
    bool inSection = false;
    for (qsizetype i = 0; i < mLines.size();) {
        if (const auto name = sectionName(mLines[i])) {
            inSection = sameName(*name, section);
        } else if (inSection) {
            const auto kv = keyValue(mLines[i]);
            if (kv && sameName(kv->first, key)) {
                mLines.removeAt(i);
                mEnds.removeAt(i);
                removed = true;
                continue;
            }
        }
        ++i;
    }
    return removed;
}
