#pragma once

// "Update Log": the stored runs of "Update Records", newest first, with the change log of the
// chosen run beside the list. The window shows first and is filled a moment later.

#include <QDialog>

#include <memory>

class DataSetModel;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTableView;
class QTimer;
class Query;

class TfrmZentaroUpdateDataFromWebLog : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmZentaroUpdateDataFromWebLog(QWidget* parent = nullptr);
    ~TfrmZentaroUpdateDataFromWebLog() override;

    std::unique_ptr<Query> tabUpdateLog;
    DataSetModel* dsUpdateLog = nullptr;
    QTableView* dbgUpdateLog = nullptr;
    QSplitter* splRightDetail = nullptr;
    QPlainTextEdit* memLog = nullptr;
    QPushButton* btnClose = nullptr;
    QTimer* tmrFormShow = nullptr;

    // Opens the list (what the timer does after showing).
    void tmrFormShowTimer();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void showCurrentLog();
};
