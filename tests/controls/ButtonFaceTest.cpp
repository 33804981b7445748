#include "QtAppEnvironment.h"
#include <QApplication>
namespace brindle {
[[maybe_unused]] const auto* const kQtEnvironment
    = ::testing::AddGlobalTestEnvironment(new QtAppEnvironment<QApplication>);
}
