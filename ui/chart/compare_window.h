// The comparison window, opened from the chart window: several materials and several quantities
// (electronic, nuclear and total stopping power, CSDA and projected range) against energy on one
// chart with a legend, each axis logarithmic or linear, in the units chosen. Its picture copies
// and saves as every chart does.
#pragma once

#include <QString>
#include <QWidget>

#include "platform/picture_widget.h"
#include "ui/chart/compare_model.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;

namespace alpharange {

// The folder whose qe and qec the window offers (the main window's listed one).
void SetCompareTablesFolder(const QString& folder);

class ComparePlot : public platform::PictureWidget {
    Q_OBJECT
  public:
    explicit ComparePlot(QWidget* parent = nullptr);
    void SetModel(CompareModel model);
    const CompareModel& Model() const { return model_; }
    QSize sizeHint() const override { return QSize(640, 420); }
    QSize minimumSizeHint() const override { return QSize(320, 220); }

  protected:
    void Draw(QPainter& p) const override;
    QSize PictureSize() const override { return QSize(model_.width, model_.height); }
    void Resized(QSize size) override;
    QString FileName() const override;
    QString Caption() const override;
    bool HasPicture() const override { return !model_.curves.empty(); }
    QByteArray Csv() const override { return QByteArray::fromStdString(CompareCsv(model_)); }

  private:
    CompareModel model_;
};

class CompareWindow : public QWidget {
    Q_OBJECT
  public:
    CompareWindow();

    QListWidget* materials = nullptr;  // "Materials": the tables, checked to be drawn
    QCheckBox* quantities[5] = {};     // electronic, nuclear, total, CSDA, projected
    QComboBox* energyUnit = nullptr;
    QComboBox* stoppingUnit = nullptr;
    QComboBox* rangeUnit = nullptr;
    QCheckBox* logEnergy = nullptr;
    QCheckBox* logValue = nullptr;
    QLabel* notes = nullptr;  // what is left out, and why
    ComparePlot* plot = nullptr;

    // Lists the folder's tables afresh (keeping the checked ones) and checks path, when given.
    void List(const QString& folder, const QString& path);
    // The choice as the controls hold it.
    CompareChoice Choice() const;
    // Draws the choice.
    void Redraw();
};

// Shows the window (made on first use) over the tables of SetCompareTablesFolder's folder, with
// the table loaded last checked.
void ShowCompareWindow();

}  // namespace alpharange
