#pragma once

class QTextStream;

// Timings of the history store for the benchmark program: loading a 4096-draw
// history into memory and recomputing the statistics of every draw, one
// "name value" line each (milliseconds).
void benchHistory(QTextStream& out);
// Restating the statistics of 20,000 stored draws for another number of
// positions (min, median and max of three changes), and loading them again.
void benchRestatement(QTextStream& out);
