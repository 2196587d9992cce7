#pragma once

#include <components/control.h>

// A small control for the framework's tests: one property of each type, a method with a result,
// a method with by-reference parameters that raises an event with them, and a member the type
// information lists but the class does not implement.
namespace components::testing {

inline constexpr DispId kFlag = 1;
inline constexpr DispId kCount = 2;
inline constexpr DispId kSmall = 3;
inline constexpr DispId kLabel = 4;
inline constexpr DispId kTwice = 0x60030010;
inline constexpr DispId kSwap = 0x60030011;
inline constexpr DispId kMissing = 0x60030012;
inline constexpr DispId kSwapped = 7;  // event

const TypeLibrary& testLibrary();
extern const QUuid kTestClsid;
extern const QUuid kTestPageClsid;

class TestControl : public Control {
    Q_OBJECT
    Q_PROPERTY(bool Flag READ flag WRITE setFlag)
    Q_PROPERTY(int Count READ count WRITE setCount)
    Q_PROPERTY(qint16 Small READ small WRITE setSmall)
    Q_PROPERTY(QString Label READ label WRITE setLabel)
  public:
    explicit TestControl(QWidget* parent = nullptr);

    bool flag() const { return flag_; }
    void setFlag(bool flag) {
        flag_ = flag;
        notifyPropertyChanged(QStringLiteral("flag"));
    }
    int count() const { return count_; }
    void setCount(int count) {
        count_ = count;
        notifyPropertyChanged(QStringLiteral("count"));
    }
    qint16 small() const { return small_; }
    void setSmall(qint16 small) { small_ = small; }
    QString label() const { return label_; }
    void setLabel(const QString& label) {
        label_ = label;
        notifyPropertyChanged(QStringLiteral("label"));
    }

    Q_INVOKABLE std::int32_t Twice(std::int32_t value) { return 2 * value; }
    // Raises Swapped with both values by reference, then gives back what the handlers left.
    Q_INVOKABLE void Swap(std::int32_t& number, QString& text);

    void InitProperties() override;
    void ReadProperties(const PropertyBag& bag) override;
    void WriteProperties(PropertyBag& bag) const override;

  private:
    bool flag_ = false;
    int count_ = 0;
    qint16 small_ = 0;
    QString label_;
};

}  // namespace components::testing
