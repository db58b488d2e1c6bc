#pragma once

// IDs of the installer's own resources: strings, dialogs, controls, pictures.

// Strings.
constexpr unsigned IDS_ABOUTBOX = 101;
constexpr unsigned IDS_SOCKETS_INIT_FAILED = 103;
constexpr unsigned IDS_USER_INPUT = 104;
constexpr unsigned IDS_INSTALL = 105;
constexpr unsigned IDS_NEXT = 106;
constexpr unsigned IDS_AUTOMATIC_DETECTION = 107;
constexpr unsigned IDS_FATAL_ERROR = 160;
constexpr unsigned IDS_NO_PRINTER_NETWORK = 161;
constexpr unsigned IDS_NO_PRINTER_USB = 162;
constexpr unsigned IDS_NOT_SUPPORTED = 163;
constexpr unsigned IDS_NOT_NECESSARY = 164;
constexpr unsigned IDS_SUB_POWER = 165;
constexpr unsigned IDS_FIRMWARE_CORRUPTED = 166;
constexpr unsigned IDS_SEND_FAILED = 167;
constexpr unsigned IDS_INSTALL_FAILED = 168;
constexpr unsigned IDS_ALREADY_RUNNING = 169;
constexpr unsigned IDS_SENDING = 171;
constexpr unsigned IDS_INSTALLING = 172;
constexpr unsigned IDS_CONFIRM_EXIT = 173;
constexpr unsigned IDS_INSTALL_SUCCEEDED = 174;
// What a screen reader calls the controls that no label names.
constexpr unsigned IDS_PRINTER_LIST_NAME = 180;
constexpr unsigned IDS_ADDRESS_FIELD_NAME = 181;
constexpr unsigned IDS_ADDRESS_PART_FIRST = 182; // 182 to 185: the first to the fourth number
constexpr unsigned IDS_VERSION_LINE = 186;       // the printer's version, then the target version
constexpr unsigned IDS_OUT_OF_MEMORY = 187;
constexpr unsigned IDS_APP_TITLE = 57344;

// Dialog templates.
constexpr unsigned IDD_ABOUTBOX = 100;
constexpr unsigned IDD_CORVANE_DIALOG = 102;
constexpr unsigned IDD_SEND_STATUS = 136;

// Controls.
constexpr int IDC_PORT_LIST = 1000;
constexpr int IDC_VERSION = 1001;
constexpr int IDC_MODEL = 1002;
constexpr int IDC_PORT_KIND = 1003;
constexpr int IDC_IP_ADDRESS = 1005;
constexpr int IDC_BANNER = 1006;
constexpr int IDC_SEND_MESSAGE = 1007;
constexpr int IDC_SEND_ICON = 1008;
constexpr int IDC_ABOUT_VERSION = 1009;
constexpr int IDBACK = 3;

// Icons and bitmaps.
constexpr unsigned IDR_MAINFRAME = 128;
constexpr unsigned IDB_BANNER = 137;
constexpr unsigned IDB_BANNER_COLOR = 138;
constexpr unsigned IDB_BANNER_ALPHA = 139;
constexpr unsigned IDI_SEND_FRAME_FIRST = 140; // 140 to 143

// The scrambled firmware image.
constexpr unsigned IDR_FIRMWARE = 220;
constexpr const wchar_t* RT_FIRMWARE = L"FIRMWARE";
