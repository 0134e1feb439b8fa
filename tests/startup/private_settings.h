#pragma once

#include <QCoreApplication>
#include <QSettings>
#include <QString>

// Gives this process the editor's organisation and application names and keeps its user
// settings in `folder`, so a run touches nothing of the user's.
inline void usePrivateSettings(const QString& folder) {
    QCoreApplication::setOrganizationName(QStringLiteral("Velmora"));
    QCoreApplication::setApplicationName(QStringLiteral("Velmora"));
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}
