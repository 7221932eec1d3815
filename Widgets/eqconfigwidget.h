#pragma once

#include <QWidget>

namespace Ui {
class EqConfigWidget;
}

// Editor of one EQ band (0..30) of the channels in the EQ channel set: on/off, type, frequency,
// gain and Q. Fills never write back; each user edit goes to the data model once.
class EqConfigWidget : public QWidget
{
    Q_OBJECT
public:
    explicit EqConfigWidget(QWidget *parent = nullptr);
    ~EqConfigWidget() override;

    void setBand(int band) { m_band = band; }
    int band() const { return m_band; }

    // Fills from the model, with the target control's signals blocked.
    void setFreq(int freq);
    void setGain(double gain);
    void setQ(double q);
    void setBandEnabled(bool enabled);
    // Model band type: 0 PEAK, 9 APF1, 8 APF2; other values leave the box as it is.
    void setType(int type);

    void loadLanguage();
    double freq() const;
    double gain() const;
    double q() const;
    void setEditEnabled(bool enabled);

    void resizeContents();
    void applyFont(const QFont &font);

protected:
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void doEditVlaueChanged(double value);
    void doByPassClicked();
    void doCurrIndexChanged(int index);

private:
    bool hasBand() const;

    Ui::EqConfigWidget *ui;
    int m_band = -1;
};

// Type box index of a model band type, -1 for a type the box does not show.
int eqTypeIndex(int modelType);
// Arrow step of the frequency box while it shows `freq`: proportional to the frequency.
double eqFreqStep(double freq);
