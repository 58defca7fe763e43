-- General database: demo data.

set client_min_messages = warning;

-- VAT-status lookup of taxpayers
insert into servicii_web_anaf (serviciu_web, base_url_serviciu_web)
values ('contribuabili', 'https://webservicesp.anaf.ro/PlatitorTvaRest/api/v8/ws/tva');
