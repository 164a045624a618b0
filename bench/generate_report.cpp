// Generates SDB reports for benchmarks.
int main() { return 0; }
