/*
 * Sends every pane log line through the shared logger instance.
 */
#include "ui/panes/PaneSupport.h"

#include "core/Logger.h"

void LogPane(const QString& message, const QString& className, const QString& function)
{
    Logger::GetInstance().Log(message, className, function, 3, 3);
}
