#pragma once
// A QR code of a text. Until the text arrives, a square of the size holds a spinning loader
// (stroke 10); with the text, the code fills the size: near-black modules on a near-white square
// with a quiet zone of four modules on every side, in both themes (light modules on dark, or a
// code without its quiet zone, is what many phone scanners cannot read). Version and level are
// chosen automatically (the smallest version that holds the text, level L).

#include <QWidget>

#include <optional>
#include <vector>

class CircularProgressLoader;

// The modules of a QR code, row by row; empty when the text cannot be encoded.
struct QrMatrix {
    int size = 0;
    std::vector<bool> dark;

    bool isDark(int x, int y) const { return dark[size_t(y) * size + x]; }
    static QrMatrix encode(const QString& text);
};

class QrImageApp : public QWidget {
public:
    explicit QrImageApp(std::optional<QString> data, qreal size = 280, QWidget* parent = nullptr);

    void setData(std::optional<QString> data);
    const std::optional<QString>& data() const { return data_; }
    CircularProgressLoader* loader() const { return loader_; }

    static constexpr int kQuietZone = 4; // modules
    // The code with its quiet zone drawn into an image of `side` pixels.
    static QImage render(const QrMatrix& matrix, int side);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::optional<QString> data_;
    QrMatrix matrix_;
    CircularProgressLoader* loader_ = nullptr;
};
