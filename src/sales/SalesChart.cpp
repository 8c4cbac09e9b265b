/*
 * The sales statistics window: three charts titled for monthly sales, best-selling products and
 * the share of each client type, laid out in one panel. refresh fills them from monthlyAmounts,
 * bestSellingProducts and amountsByClientType, and each fill first clears the chart's series and
 * axes. Printing and exporting render that same panel, so they show the charts as last refreshed.
 * A refresh runs at construction, on F5 and from the button, each through guarded.
 */
#include "SalesChart.h"

#include "Clock.h"
#include "DM.h"
#include "FileChooser.h"
#include "Guard.h"
#include "Modal.h"
#include "Money.h"
#include "Prompt.h"
#include "SalesFigures.h"

#include <QAction>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QPainter>
#include <QPieSeries>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QValueAxis>
#include <QVBoxLayout>

namespace {

const QString kUntyped = QStringLiteral("未分类");

QChartView *newView(const QString &title, QWidget *parent)
{
    auto *chart = new QChart;
    chart->setTitle(title);
    // No animation, so a rebuilt chart is complete at once when it is printed or grabbed.
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setVisible(false);
    auto *view = new QChartView(chart, parent);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(300, 220);
    return view;
}

void clearChart(QChart *chart)
{
    // removeAllSeries deletes the series; removeAxis only gives the axis back to the caller, hence
    // the delete that follows.
    chart->removeAllSeries();
    for (QAbstractAxis *axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
}

// Bars of amounts in yuan, one per label: upright for months, lying for products.
void showBars(QChart *chart, const QList<AmountOf> &rows, bool horizontal)
{
    clearChart(chart);
    auto *set = new QBarSet(QStringLiteral("销售额（元）"));
    QStringList labels;
    double largest = 0;
    // Lying bars read from the top: the largest first.
    for (qsizetype i = horizontal ? rows.size() - 1 : 0; horizontal ? i >= 0 : i < rows.size(); i += horizontal ? -1 : 1) {
        // Amounts arrive in cents and are shown in yuan.
        const double yuan = data::fromCents(rows.at(i).cents);
        *set << yuan;
        labels << rows.at(i).label;
        largest = std::max(largest, yuan);
    }
    QAbstractBarSeries *series = horizontal ? static_cast<QAbstractBarSeries *>(new QHorizontalBarSeries)
                                            : static_cast<QAbstractBarSeries *>(new QBarSeries);
    series->append(set);
    series->setLabelsVisible(true);
    series->setLabelsFormat(QStringLiteral("@value"));
    chart->addSeries(series);
    auto *categories = new QBarCategoryAxis;
    categories->append(labels);
    auto *values = new QValueAxis;
    // Ten percent of headroom leaves room for the value labels: a largest bar of 2000 gives a
    // range up to 2200 before rounding; empty or all-zero data gets 0 to 1 so the range is never
    // empty.
    values->setRange(0, largest > 0 ? largest * 1.1 : 1);
    values->applyNiceNumbers(); // round steps on the axis
    values->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(categories, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
    chart->addAxis(values, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
    series->attachAxis(categories);
    series->attachAxis(values);
}

void showShares(QChart *chart, const QList<AmountOf> &rows)
{
    clearChart(chart);
    auto *series = new QPieSeries;
    for (const AmountOf &row : rows) {
        // Only positive amounts get a slice.
        if (row.cents > 0)
            series->append(row.label, data::fromCents(row.cents));
    }
    // Named with their share in the legend beside the pie, where no label is cut short.
    for (QPieSlice *slice : series->slices())
        slice->setLabel(QStringLiteral("%1 %2%").arg(slice->label()).arg(slice->percentage() * 100, 0, 'f', 1));
    chart->addSeries(series);
}

} // namespace

TSalesChartForm::TSalesChartForm(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SalesChartForm"));
    setWindowTitle(QStringLiteral("销售统计"));

    refreshButton = new QPushButton(QStringLiteral("刷新"), this);
    refreshButton->setToolTip(QStringLiteral("重新统计销售数据 (F5)"));
    printButton = new QPushButton(QStringLiteral("打印"), this);
    exportButton = new QPushButton(QStringLiteral("导出图片..."), this);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(4, 4, 4, 0);
    for (QPushButton *b : {refreshButton, printButton, exportButton})
        buttons->addWidget(b);
    buttons->addStretch();
    auto *note = new QLabel(QStringLiteral("金额按订单明细计算（单价×数量×折扣率÷10）；未填开单日期的订单不计入按月统计。"), this);
    buttons->addWidget(note);

    panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("chartPanel"));
    monthView = newView(QStringLiteral("近十二个月每月销售额（元）"), panel);
    productView = newView(QStringLiteral("销售额前十的产品（元）"), panel);
    typeView = newView(QStringLiteral("各类型客户的销售额占比"), panel);
    // Only the pie has a legend, on the right, because its slice names are shown there.
    typeView->chart()->legend()->setVisible(true);
    typeView->chart()->legend()->setAlignment(Qt::AlignRight);
    auto *charts = new QGridLayout(panel);
    charts->setContentsMargins(0, 0, 0, 0);
    charts->addWidget(monthView, 0, 0, 1, 2);
    charts->addWidget(productView, 1, 0);
    charts->addWidget(typeView, 1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(buttons);
    layout->addWidget(panel, 1);

    refreshKey = new QAction(QStringLiteral("刷新"), this);
    refreshKey->setShortcut(QKeySequence(Qt::Key_F5));
    // F5 works while focus is anywhere inside this window.
    refreshKey->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(refreshKey);
    connect(refreshKey, &QAction::triggered, this, [this] { guarded([this] { refresh(); }); });
    connect(refreshButton, &QPushButton::clicked, this, [this] { guarded([this] { refresh(); }); });
    connect(printButton, &QPushButton::clicked, this, [this] { guarded([this] { print(); }); });
    connect(exportButton, &QPushButton::clicked, this, [this] { guarded([this] { exportPicture(); }); });

    // Guarded, so a failing query does not stop construction; the charts just stay empty.
    guarded([this] { refresh(); });
}

void TSalesChartForm::refresh()
{
    data::Connection &connection = *DM1->ADOConnection1;
    // The current date anchors the twelve months.
    showBars(monthView->chart(), monthlyAmounts(connection, currentDate()), false);
    showBars(productView->chart(), bestSellingProducts(connection), true);
    showShares(typeView->chart(), amountsByClientType(connection, kUntyped));
}

void TSalesChartForm::print()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("printDialog"));
    // Nothing is printed unless the dialog is accepted.
    if (showModal(&dialog) != QDialog::Accepted)
        return;
    printTo(printer);
}

void TSalesChartForm::printTo(QPrinter &printer)
{
    QPainter painter;
    if (!painter.begin(&printer))
        throw data::Error(QStringLiteral("无法打印销售统计图。"));
    // The charts as they are on screen, scaled to the page with their proportions.
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    // For an 800×600 panel on a 4000×3000 page, the scaled size is 4000×3000 and the scale is 5.
    const QSize size = panel->size().scaled(page.size(), Qt::KeepAspectRatio);
    // std::max keeps a zero-width panel from dividing by zero.
    const double scale = double(size.width()) / std::max(1, panel->width());
    painter.scale(scale, scale);
    // Drawn from the page's origin, with the chart children and without the background.
    panel->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
}

void TSalesChartForm::exportPicture()
{
    QString path = chooseSaveFile(this, QStringLiteral("导出图片"), QStringLiteral("销售统计.png"),
                                  QStringLiteral("PNG 图片 (*.png)"));
    if (path.isEmpty())
        return;
    // ".png" is added only when the name does not end with it, compared case-insensitively, so
    // "a.PNG" is kept as it is.
    if (!path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        path += QStringLiteral(".png");
    // grab renders the panel at its on-screen size; a write that fails is reported and not thrown.
    if (!panel->grab().save(path, "PNG"))
        showMessage(QStringLiteral("错误"), QStringLiteral("无法写入图片文件“%1”。").arg(path), MessageIcon::Error);
}
