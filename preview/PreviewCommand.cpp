#include "preview/PreviewCommand.h"

#include <QIcon>
#include <QWidget>

namespace bp {

QAction* makeCommand(QWidget& owner, const PreviewCommand& command) {
    auto* action = new QAction(command.text, &owner);
    action->setObjectName(QString::fromLatin1(command.name));
    const QIcon fallback =
        command.fallbackIcon ? owner.style()->standardIcon(*command.fallbackIcon) : QIcon();
    if (command.themeIcon != nullptr) {
        action->setIcon(QIcon::fromTheme(QString::fromLatin1(command.themeIcon), fallback));
    } else {
        action->setIcon(fallback);
    }
    if (!command.keys.isEmpty()) {
        action->setShortcuts(command.keys);
        action->setToolTip(QStringLiteral("%1 (%2)").arg(
            command.text, command.keys.front().toString(QKeySequence::NativeText)));
    }
    owner.addAction(action);  // its shortcuts work with or without a tool bar button
    return action;
}

}  // namespace bp
