#include "PaneTexts.h"

#include "shared/AppSettings.h"

QVariantMap PaneTexts::with(const QVariantMap &own)
{
    QVariantMap texts = AppSettings::labels();
    texts.insert(own);
    return texts;
}
