/*
 * Entry point of the activities test program, run under a QCoreApplication.
 */
#include "TestMain.h"

#include <QCoreApplication>

LUMORA_TEST_MAIN(QCoreApplication)
