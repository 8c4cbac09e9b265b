/*
 * Test entry point for the import tests, run under a QApplication.
 */
#include "TestMain.h"

#include <QApplication>

LUMORA_TEST_MAIN(QApplication)
