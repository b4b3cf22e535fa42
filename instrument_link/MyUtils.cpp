#include "MyUtils.h"

QString AppFolder;
QString DataFolder;
