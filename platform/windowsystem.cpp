/*
 * Probes the window system before Qt opens it. installedQtPlatforms gathers plugin names from the
 * given folder and from each library path's platforms folder, reading each library's metadata Keys
 * without loading the library. canOpenXDisplay tries a connection of its own with xcb.
 */
#include "platform/windowsystem.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QPluginLoader>
#include <xcb/xcb.h>

namespace platform {

QStringList installedQtPlatforms(const QString& platformPluginPath) {
    QStringList folders;
    if (!platformPluginPath.isEmpty())
        folders << platformPluginPath;
    for (const QString& path : QCoreApplication::libraryPaths())
        folders << path + QStringLiteral("/platforms");
    QStringList names;
    for (const QString& folder : folders) {
        const QDir dir(folder);
        for (const QString& file : dir.entryList(QDir::Files)) {
            if (!QLibrary::isLibrary(file))
                continue;
            const QJsonObject meta = QPluginLoader(dir.filePath(file)).metaData();
            // A name is kept once whatever its case, and the first spelling seen wins, so a plugin
            // found in two folders is listed once.
            for (const QJsonValue key : meta.value(QStringLiteral("MetaData"))
                                            .toObject()
                                            .value(QStringLiteral("Keys"))
                                            .toArray())
                if (!names.contains(key.toString(), Qt::CaseInsensitive))
                    names << key.toString();
        }
    }
    names.sort(Qt::CaseInsensitive);
    return names;
}

bool canOpenXDisplay(const QByteArray& name) {
    // xcb_connect returns a connection object even when it fails, so the error is asked for and
    // the connection is disconnected in either case.
    xcb_connection_t* connection = xcb_connect(name.constData(), nullptr);
    const bool open = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return open;
}

} // namespace platform
