#pragma once

// The pictures of the main window's commands, drawn at run time: a coloured rounded tile
// with a white symbol, at 16 and 32 pixels.

#include <QIcon>
#include <QString>

// key: the command's object name (acnExit, nbgHome, ...); unknown keys get a neutral tile.
QIcon ZentaroMainIcon(const QString& key);
