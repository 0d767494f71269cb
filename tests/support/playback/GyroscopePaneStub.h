#pragma once
// A G-sensor pane with nothing in it, for the player pane's suites: a black
// strip that counts what it is asked. The real graph pane lives in a layer
// playback does not link. It listens to nothing.

#include "platform/UiThread.h"
#include "playback/PlayerPaneSeams.h"

#include <QPainter>
#include <QWidget>

namespace testsupport {

class GyroscopePaneStub : public QWidget, public IGyroscopePane {
public:
    explicit GyroscopePaneStub(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

    QWidget* Widget() override { return this; }
    void ClearGraph() override
    {
        Q_ASSERT(UiThread::IsUiThread());
        ++clearGraphCalls;
    }
    void SetSensorValueLabels(const MotionSample&) override
    {
        Q_ASSERT(UiThread::IsUiThread());
        ++sensorValueCalls;
    }

    int ClearGraphCalls() const { return clearGraphCalls; }
    int SensorValueCalls() const { return sensorValueCalls; }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::black); }

private:
    int clearGraphCalls = 0;
    int sensorValueCalls = 0;
};

}  // namespace testsupport
