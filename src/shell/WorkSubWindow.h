#pragma once

#include <QMdiSubWindow>

// Frame of a work window: a close request minimises it, the window lives for the whole run.
class WorkSubWindow : public QMdiSubWindow
{
    Q_OBJECT
public:
    explicit WorkSubWindow(QWidget *content, bool closable = true, QWidget *parent = nullptr);

protected:
    void closeEvent(QCloseEvent *event) override;
};
