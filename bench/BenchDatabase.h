#pragma once

#include <QString>

class QCommandLineParser;

// The SQLite benchmark database that bench_dataset makes (100 000 clients,
// 400 000 contacts), which the other benchmarks read.

// The --db option: the folder holding it, ./bench-data by default.
void addBenchDatabaseOption(QCommandLineParser &parser);
// That folder, or an empty string after telling on stderr that it holds no
// database yet.
QString benchDatabaseFolder(const QCommandLineParser &parser);
