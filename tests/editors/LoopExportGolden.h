#pragma once
// The loop export file of a three-loop panel whose second loop has no devices, written in four
// blocks; shared by the file's unit test and the grid's export test.
#include <QByteArray>

inline const QByteArray kThreeLoopsBytes = "[PELLORIN LOOP EXPORT]\r\n4\r\n"
                                           "[LOOP]\r\n3\r\n001.00\r\n1\r\nReception\r\n001.01\r\n1\r\n\r\n"
                                           "[LOOP]\r\n1\r\n"
                                           "[LOOP]\r\n2\r\n012.03\r\n500\r\nCaf\xe9 store\r\n"
                                           "[LOOP]\r\n1\r\n";
