#pragma once

// Connects a document window's printing commands to the frame's printing:
// Print Setup, Page Setup and Print, and after Print the two commands of
// our own, Print Preview and Export as PDF. Each job prints a copy of the
// window's text taken when the command runs.

class TTSChild;

void ConnectPrintCommands(TTSChild& child);
