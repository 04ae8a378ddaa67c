#pragma once
// One command of the preview window: its name (the action's object name), text, shortcuts and
// icon. The icon comes from the desktop's theme, else from the icons that ship with Qt; the
// tooltip names the first shortcut: "Print (Ctrl+P)".
#include <QAction>
#include <QKeySequence>
#include <QList>
#include <QStyle>
#include <optional>

namespace bp {

struct PreviewCommand {
    const char* name;
    QString text;
    const char* themeIcon = nullptr;
    std::optional<QStyle::StandardPixmap> fallbackIcon;
    QList<QKeySequence> keys;
};

QAction* makeCommand(QWidget& owner, const PreviewCommand& command);

}  // namespace bp
