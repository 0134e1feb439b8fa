#pragma once

#include "model/catalogue/rv_algorithm_model.h"

#include <QList>
#include <QString>

#include <memory>

// One module category (DYN, FREQ, ... VOL) with its models in file order.
struct RvModuleCategory {
    QString name;
    int index = 0;  // the module number a preset slot holds
    QList<RvAlgorithmModelPtr> algorithms;
};

using RvModuleCategoryPtr = std::shared_ptr<RvModuleCategory>;
using RvCategoryList = QList<RvModuleCategoryPtr>;

// The name of one of the pedal's user impulse-response slots.
struct RvUserIR {
    QString name;
};
