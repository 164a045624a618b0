// vok-convert
int main() { return 0; }
