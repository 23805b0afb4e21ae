#include "engine/automation/Runner.h"

int main(int argc, char** argv) { return engine::runApplication(argc, argv); }
