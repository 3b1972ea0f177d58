#include "commands/FallbackIcons.h"

#include <QIcon>
#include <QStringList>

// The resources live in a static library: naming their initialiser keeps the linker from
// dropping them. It must be called outside any namespace.
static void initActionIcons()
{
    Q_INIT_RESOURCE(actions);
}

namespace zephyrum {

void installFallbackIcons()
{
    static const bool installed = [] {
        initActionIcons();
        QStringList paths = QIcon::fallbackSearchPaths();
        paths.append(QStringLiteral(":/actions"));
        QIcon::setFallbackSearchPaths(paths);
        return true;
    }();
    (void)installed;
}

} // namespace zephyrum
