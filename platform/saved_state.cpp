#include "platform/saved_state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include "data/read_file.h"
#include "platform/save_file.h"

namespace alpharange::platform {
namespace {

// A few windows' values: far below this; a larger file is none of ours.
constexpr std::size_t MaxStateBytes = 4 * 1024 * 1024;

QString& File() {
    static QString file;
    return file;
}

QJsonObject Read() {
    if (File().isEmpty()) return {};
    const Result<std::string> bytes =
        ReadWholeFile(QFile::encodeName(File()).toStdString(), MaxStateBytes);
    if (!bytes) return {};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(*bytes));
    return doc.isObject() ? doc.object() : QJsonObject();
}

}  // namespace

void SetSavedStateFile(const QString& path) { File() = path; }

QString SavedStateFile() { return File(); }

QString DefaultSavedStateFile() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("state.json"));
}

std::optional<QString> SavedValue(const QString& key) {
    const QJsonValue v = Read().value(key);
    if (!v.isString()) return std::nullopt;
    return v.toString();
}

QString SaveValue(const QString& key, const QString& value) {
    if (File().isEmpty()) return {};
    QJsonObject all = Read();
    if (all.value(key) == QJsonValue(value)) return {};
    all.insert(key, value);
    QDir().mkpath(QFileInfo(File()).absolutePath());
    QString error;
    if (!WriteFileAtomically(File(), QJsonDocument(all).toJson(QJsonDocument::Indented), error))
        return error;
    return {};
}

}  // namespace alpharange::platform
