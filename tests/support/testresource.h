#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// Resources registered at run time, so a test can supply a file under a compiled-in path
// (":/Resource/...") whether or not the build carries that file.
namespace TestResource {

// Builds a binary resource blob (the rcc format) holding `files`, keyed by their resource
// path without the leading ":" (e.g. "/Resource/Upgrade/x.bin").
QByteArray build(const QMap<QString, QByteArray> &files);

// Registers `files` until unregister() (or process end). Returns false when Qt refused them.
bool registerFiles(const QMap<QString, QByteArray> &files);
// Removes every registration made by registerFiles().
void unregisterAll();

} // namespace TestResource
